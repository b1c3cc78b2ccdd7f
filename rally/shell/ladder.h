// The opponent ladder: one row for each level from -1 to 24, in the order in
// which lookUpOpponent tests them. The password entry compares against the same
// password texts.
#pragma once

#include <array>
#include <string_view>

namespace rally {

// The ladder is constant data that lookUpOpponent scans for the row whose level equals the
// session's, copying its name, password and paddle colour into the session. The colour rule
// decides where that colour comes from: the row itself, the session's background colour at that
// moment, or a new random draw on each lookup. The main menu looks the opponent up again on every
// redraw, so a changed background or level takes effect there.
enum class ColourRule { fixed, background, random };

struct LadderRow {
    // Compared with == against the session's float level, which works because small whole numbers
    // are exact in a float. Levels must be unique: the scan does not stop at a match, so a later
    // duplicate would overwrite the earlier row's values.
    float level;
    std::string_view name;      // always 10 characters, right-aligned
    std::string_view password;  // five capitals, or "No Password"
    ColourRule colourRule;
    // The rows for levels -1 and 24 hold 0 here, which is never read, because their rules take the
    // colour from elsewhere.
    float colour;  // for ColourRule::fixed
};

namespace passwords {
// Each text must differ from the others, since levelForPassword returns the first match and a
// repeated text would hide the later level.
inline constexpr std::string_view invisiman = "QUORM";
inline constexpr std::string_view bryn = "FLANT";
inline constexpr std::string_view corvell = "ZEBKO";
inline constexpr std::string_view marisole = "HUTRA";
inline constexpr std::string_view tobiash = "MIRXO";
inline constexpr std::string_view lorimer = "TOPGE";
inline constexpr std::string_view elsin = "KRIMS";
inline constexpr std::string_view oswy = "YALNO";
inline constexpr std::string_view bexford = "BISCU";
inline constexpr std::string_view tavin = "NEVRA";
inline constexpr std::string_view rosamel = "GORTH";
inline constexpr std::string_view dunc = "WUMPA";
inline constexpr std::string_view brek = "CLOVE";
inline constexpr std::string_view imogra = "SMARG";
inline constexpr std::string_view nuri = "FRIDO";
inline constexpr std::string_view orlin = "THELM";
inline constexpr std::string_view anselby = "OBRIK";
inline constexpr std::string_view evor = "PRUNE";
inline constexpr std::string_view thorne = "VELDT";
inline constexpr std::string_view magus = "HOSKA";
inline constexpr std::string_view calder = "JEMBO";
inline constexpr std::string_view fenwy = "RAXEL";
inline constexpr std::string_view baxley = "CUVIN";
inline constexpr std::string_view ermenegild = "DORTA";
// Leads to the final opponent; shown nowhere.
inline constexpr std::string_view vantroMan = "QUILBE";
// Display text for levels 23 and 24. It has no row in kPasswordTable, so typing it is refused.
inline constexpr std::string_view none = "No Password";
}  // namespace passwords

// Keep the count equal to the rows. With 27 and no added row, the zero-filled last entry would
// match level 0 and replace its opponent with blanks.
inline constexpr std::array<LadderRow, 26> kLadder{{
    {-1, " Invisiman", passwords::invisiman, ColourRule::background, 0},
    {0, "      Bryn", passwords::bryn, ColourRule::fixed, 6},
    {1, "   Corvell", passwords::corvell, ColourRule::fixed, 40},
    {2, "  Marisole", passwords::marisole, ColourRule::fixed, 37},
    {3, "   Tobiash", passwords::tobiash, ColourRule::fixed, 12},
    {4, "   Lorimer", passwords::lorimer, ColourRule::fixed, 28},
    {5, "     Elsin", passwords::elsin, ColourRule::fixed, 45},
    {6, "      Oswy", passwords::oswy, ColourRule::fixed, 150},
    {7, "   Bexford", passwords::bexford, ColourRule::fixed, 66},
    {8, "     Tavin", passwords::tavin, ColourRule::fixed, 100},
    {9, "   Rosamel", passwords::rosamel, ColourRule::fixed, 5},
    {10, "      Dunc", passwords::dunc, ColourRule::fixed, 88},
    {11, "      Brek", passwords::brek, ColourRule::fixed, 15},
    {12, "    Imogra", passwords::imogra, ColourRule::fixed, 72},
    {13, "      Nuri", passwords::nuri, ColourRule::fixed, 53},
    {14, "     Orlin", passwords::orlin, ColourRule::fixed, 38},
    {15, "   Anselby", passwords::anselby, ColourRule::fixed, 43},
    {16, "      Evor", passwords::evor, ColourRule::fixed, 124},
    {17, "    Thorne", passwords::thorne, ColourRule::fixed, 114},
    {18, "     Magus", passwords::magus, ColourRule::fixed, 128},
    {19, "    Calder", passwords::calder, ColourRule::fixed, 102},
    {20, "     Fenwy", passwords::fenwy, ColourRule::fixed, 44},
    {21, "    Baxley", passwords::baxley, ColourRule::fixed, 105},
    {22, "Ermenegild", passwords::ermenegild, ColourRule::fixed, 110},
    {23, "     Quill", passwords::none, ColourRule::fixed, 93},
    {24, " VantroMan", passwords::none, ColourRule::random, 0},
}};

}  // namespace rally

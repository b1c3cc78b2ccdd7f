// Saving the screen as a headless shot: the graphics screen as an 8-bit indexed
// PNG over the VGA palette, the text screen as its characters and its colours.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace platform::headless {

// The text screen as 25 lines of 80 characters, each ended by "\n". Control
// characters are shown as blanks so that every line stays one line.
std::string textDump(const Screen& screen);
// Each cell's foreground colour as one hexadecimal digit, 25 lines of 80.
std::string colourDump(const Screen& screen);

// What follows NAME in the names of a shot's files: the graphics screen's
// picture, the text screen's characters and its colours.
inline constexpr std::string_view kPictureEnd = ".png";
inline constexpr std::string_view kTextEnd = ".txt";
inline constexpr std::string_view kColoursEnd = ".colours.txt";
inline constexpr std::array<std::string_view, 3> kShotFileEnds = {kPictureEnd, kTextEnd, kColoursEnd};

// The shot a run that outlives its script takes last.
inline constexpr const char* kLastShotName = "final";

// The files of a shot, made once and written under any number of names: what
// follows NAME (".png", or ".txt" and ".colours.txt") and the content.
struct ShotFiles {
    std::vector<std::pair<std::string, std::string>> files;
};
ShotFiles renderShot(const Screen& screen);

// Writes NAME.png or NAME.txt and NAME.colours.txt in `folder`, whichever the
// screen's mode asks for, all of the shot's files or none. Throws
// OutputFailure (out_file.h) when it cannot.
void saveShot(const ShotFiles& shot, const std::filesystem::path& folder, const std::string& name);
void saveShot(const Screen& screen, const std::filesystem::path& folder, const std::string& name);

}  // namespace platform::headless

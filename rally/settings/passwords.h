// The password table: which typed text leads to which level of the ladder. The
// texts are the ladder's own password constants, plus the one for the final
// opponent that the ladder never shows.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "rally/shell/ladder.h"

namespace rally {

struct PasswordRow {
    std::string_view password;
    float level;
};

// In the order of comparison. No row leads to level 23.
inline constexpr std::array<PasswordRow, 25> kPasswordTable{{
    {passwords::bryn, 0},         {passwords::invisiman, -1}, {passwords::corvell, 1},
    {passwords::marisole, 2},     {passwords::tobiash, 3},    {passwords::lorimer, 4},
    {passwords::elsin, 5},        {passwords::oswy, 6},       {passwords::bexford, 7},
    {passwords::tavin, 8},        {passwords::rosamel, 9},    {passwords::dunc, 10},
    {passwords::brek, 11},        {passwords::imogra, 12},    {passwords::nuri, 13},
    {passwords::orlin, 14},       {passwords::anselby, 15},   {passwords::evor, 16},
    {passwords::thorne, 17},      {passwords::magus, 18},     {passwords::calder, 19},
    {passwords::fenwy, 20},       {passwords::baxley, 21},    {passwords::ermenegild, 22},
    {passwords::vantroMan, 24},
}};

// The level of the first row whose password equals `entry` exactly (same
// length, same characters, case counted); nothing when no row does.
std::optional<float> levelForPassword(std::string_view entry);

}  // namespace rally

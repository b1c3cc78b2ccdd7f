// The window's notices: one short line, for a moment, on what the player just
// did or what changed around the game (a screenshot saved, the display mode,
// the sound, someone joining or leaving over the network). They are the host's,
// never the game's: drawn into the window after the picture, so that they reach
// neither the game's screen nor a screenshot, a headless shot or a joiner.
//
// Where one goes, never over the picture while something else can carry it:
// in the black bars beside or under the picture when its letters fit there;
// otherwise, in a window, in the title; only in fullscreen without room in the
// bars, in a thin band along the picture's top edge, no taller than the
// picture's nine top rows, which the court (rows 9 to 199) leaves free.
//
// Pure functions of the text and the window's geometry, so that they are
// tested without a window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/output/picture.h"

namespace platform {

// The longest notice: what the smallest window (320 pixels across) holds in
// the 8 x 8 font at its own size.
inline constexpr int kNoticeColumns = 40;
// How long a notice stays.
inline constexpr double kNoticeMs = 2000;

enum class NoticePlace { bars, title, band };

struct NoticeLayout {
    NoticePlace place = NoticePlace::title;
    Rect area;      // cleared to black behind the letters; empty in the title
    int scale = 0;  // each of the font's pixels is scale x scale
    std::vector<std::string> lines;
};

// Where `text` goes in a window whose drawable is `output`, the picture at
// `picture` within it, fullscreen or not.
NoticeLayout layOutNotice(std::string_view text, Size output, Rect picture, bool fullscreen);

// The lit pixels of the layout's letters, as runs one font pixel high.
std::vector<Rect> noticeLetters(const NoticeLayout& layout);

// What a drawer puts over the window for a notice: `area` in black, then
// `letters` in white. Nothing (an empty area) for none, or one in the title.
struct NoticePaint {
    Rect area;
    std::vector<Rect> letters;
};
NoticePaint noticePaint(std::string_view text, Size output, Rect picture, bool fullscreen);

// `path` with the home folder `home` (when given, and `path` is in it) as "~".
std::string homeShortened(std::string_view path, std::string_view home);
// `text` cut to `columns`, its end replaced with "..." when it was longer.
std::string cutToColumns(std::string_view text, int columns = kNoticeColumns);
// "saved PATH", PATH shortened from the home folder and, when the whole is too
// long, its start cut away so that the file's name stays.
std::string screenshotNotice(std::string_view path, std::string_view home);

}  // namespace platform

// The window's notices: their words, where they go and their letters (see notice.h).
#include "platform/window/notice.h"

#include <algorithm>
#include <optional>

#include "platform/screen.h"

namespace platform {

namespace {

// A bar that holds fewer letters a line than this would break the words into
// pieces hard to read: the notice goes elsewhere.
constexpr int kNarrowestColumns = 10;
// From one line's top to the next's, in font pixels: the letter and a gap.
constexpr int kLinePitch = 10;
// The rows above the court, in the picture's own pixels.
constexpr int kRowsAboveCourt = 9;
constexpr std::string_view kCut = "...";

std::vector<std::string> wrapped(std::string_view text, int columns) {
    std::vector<std::string> lines;
    std::string line;
    const auto endLine = [&] {
        if (!line.empty()) lines.push_back(line);
        line.clear();
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, space - at);
        at = space + 1;
        // A word too long for a line (a path) breaks after a slash where it
        // has one.
        while (static_cast<int>(word.size()) > columns) {
            endLine();
            const std::size_t slash = word.substr(0, columns).find_last_of("/\\");
            const std::size_t piece = slash != std::string_view::npos && slash > 0 ? slash + 1 : columns;
            lines.emplace_back(word.substr(0, piece));
            word.remove_prefix(piece);
        }
        if (word.empty()) continue;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > columns) endLine();
        if (!line.empty()) line += ' ';
        line += word;
    }
    endLine();
    return lines;
}

int longest(const std::vector<std::string>& lines) {
    std::size_t most = 0;
    for (const std::string& line : lines) most = std::max(most, line.size());
    return static_cast<int>(most);
}

// The letters a line holds in `width` pixels at `scale`, a font pixel of
// margin on either side.
int columnsIn(int width, int scale) { return std::max(0, (width / scale - 2) / 8); }

// The notice's block in `bar`, at the largest scale up to `scale` that holds
// it; nothing when even the font's own size does not.
std::optional<NoticeLayout> inBar(std::string_view text, Rect bar, int scale, bool underPicture) {
    if (bar.width <= 0 || bar.height <= 0) return std::nullopt;
    for (int s = scale; s >= 1; --s) {
        const int columns = columnsIn(bar.width, s);
        if (columns < std::min(kNarrowestColumns, static_cast<int>(text.size()))) continue;
        std::vector<std::string> lines = wrapped(text, columns);
        const int width = (8 * longest(lines) + 2) * s;
        const int height = kLinePitch * static_cast<int>(lines.size()) * s;
        if (height > bar.height) continue;
        // Under the picture, in the middle of the bar; beside it, at the
        // bar's foot.
        const int x = bar.x + (bar.width - width) / 2;
        const int y = underPicture ? bar.y + (bar.height - height) / 2 : bar.y + bar.height - height;
        return NoticeLayout{NoticePlace::bars, {x, y, width, height}, s, std::move(lines)};
    }
    return std::nullopt;
}

NoticeLayout inBand(std::string_view text, Rect picture, int scale) {
    const int height = (kRowsAboveCourt * picture.height + kScreenHeight - 1) / kScreenHeight;
    const Rect band{picture.x, picture.y, picture.width, height};
    // Across the whole picture, without margins: 40 letters fill the
    // smallest.
    const auto columns = [&](int s) { return picture.width / (8 * s); };
    int s = scale;
    while (s > 1 && (8 * s > height || columns(s) < static_cast<int>(text.size()))) --s;
    return {NoticePlace::band, band, s, {cutToColumns(text, columns(s))}};
}

}  // namespace

NoticeLayout layOutNotice(std::string_view text, Size output, Rect picture, bool fullscreen) {
    // Letters as large as the game's own, where there is room for them.
    const int scale = std::max(1, picture.width / kScreenWidth);
    const int pictureRight = picture.x + picture.width;
    const int pictureBottom = picture.y + picture.height;
    const Rect under{0, pictureBottom, output.width, output.height - pictureBottom};
    const Rect beside{pictureRight, 0, output.width - pictureRight, output.height};
    if (auto layout = inBar(text, under, scale, true)) return *layout;
    if (auto layout = inBar(text, beside, scale, false)) return *layout;
    if (!fullscreen) return {NoticePlace::title, {}, 0, {std::string(text)}};
    return inBand(text, picture, scale);
}

std::vector<Rect> noticeLetters(const NoticeLayout& layout) {
    std::vector<Rect> runs;
    if (layout.place == NoticePlace::title || layout.scale <= 0) return runs;
    const int s = layout.scale;
    const int blockHeight = kLinePitch * static_cast<int>(layout.lines.size()) * s;
    const int left = layout.area.x + (layout.area.width - (8 * longest(layout.lines)) * s) / 2;
    int top = layout.area.y + (layout.area.height - blockHeight) / 2 + s;
    for (const std::string& line : layout.lines) {
        for (std::size_t column = 0; column < line.size(); ++column) {
            const unsigned char c = static_cast<unsigned char>(line[column]);
            const auto& glyph = glyph8x8(c < 128 ? c : '?');
            for (int row = 0; row < 8; ++row) {
                int bit = 0;
                while (bit < 8) {
                    if (!(glyph[row] & (0x80 >> bit))) {
                        ++bit;
                        continue;
                    }
                    const int from = bit;
                    while (bit < 8 && (glyph[row] & (0x80 >> bit))) ++bit;
                    const int x = left + (static_cast<int>(column) * 8 + from) * s;
                    runs.push_back({x, top + row * s, (bit - from) * s, s});
                }
            }
        }
        top += kLinePitch * s;
    }
    return runs;
}

NoticePaint noticePaint(std::string_view text, Size output, Rect picture, bool fullscreen) {
    if (text.empty()) return {};
    const NoticeLayout layout = layOutNotice(text, output, picture, fullscreen);
    if (layout.place == NoticePlace::title) return {};
    return {layout.area, noticeLetters(layout)};
}

std::string homeShortened(std::string_view path, std::string_view home) {
    const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    while (home.size() > 1 && isSeparator(home.back())) home.remove_suffix(1);
    if (home.empty() || home == "/" || path.substr(0, home.size()) != home) return std::string(path);
    const std::string_view rest = path.substr(home.size());
    if (!rest.empty() && !isSeparator(rest.front())) return std::string(path);  // /home/ada2 is not in /home/ada
    return "~" + std::string(rest);
}

std::string cutToColumns(std::string_view text, int columns) {
    if (static_cast<int>(text.size()) <= columns) return std::string(text);
    if (columns <= static_cast<int>(kCut.size())) return std::string(text.substr(0, std::max(0, columns)));
    return std::string(text.substr(0, columns - kCut.size())) + std::string(kCut);
}

std::string screenshotNotice(std::string_view path, std::string_view home) {
    const std::string shown = homeShortened(path, home);
    const std::string whole = "saved " + shown;
    if (static_cast<int>(whole.size()) <= kNoticeColumns) return whole;
    const std::size_t keep = kNoticeColumns - std::string_view("saved ").size() - kCut.size();
    return "saved " + std::string(kCut) + shown.substr(shown.size() - keep);
}

}  // namespace platform

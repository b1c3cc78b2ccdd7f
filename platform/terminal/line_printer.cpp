// Plain-line output of the text screen (see line_printer.h).
#include "platform/terminal/line_printer.h"

#include "platform/terminal/text_glyphs.h"

namespace platform {

std::string textRow(const Screen& screen, int row) {
    int end = kTextColumns;
    auto blank = [](char c) { return c == ' ' || c == '\0' || static_cast<unsigned char>(c) == 255; };
    while (end > 0 && blank(screen.cell(row, end - 1).character)) --end;
    std::string text;
    for (int column = 0; column < end; ++column) {
        char c = screen.cell(row, column).character;
        text += blank(c) ? std::string(" ") : glyphUtf8(static_cast<unsigned char>(c));
    }
    return text;
}

std::string LinePrinter::changedRows(const Screen& screen) {
    if (screen.mode != ScreenMode::text) return "";
    std::string out;
    for (int row = 0; row < kTextRows; ++row) {
        std::string text = textRow(screen, row);
        std::string& printed = printed_[row];
        if (text == printed) continue;
        // With "Age?" printed, "Age? 25" is skipped and printed stays "Age?", the text last
        // written out. The empty check is needed because every string starts with "", so a fresh
        // row would otherwise never print.
        if (!printed.empty() && text.starts_with(printed)) continue;  // typing echoed
        out += text + "\n";
        printed = text;
    }
    return out;
}

}  // namespace platform

// Outside text in messages (see message_text.h).
#include "platform/forms/message_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

unsigned char byteAt(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xbf; }

// The length of the well-formed UTF-8 sequence of two to four bytes at the
// start of `text`, or 0. Overlong forms, surrogates and code points beyond
// U+10FFFF are not well formed: their lead or second byte is out of range.
std::size_t utf8SequenceLength(std::string_view text) {
    const unsigned char lead = byteAt(text, 0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    }
    if (length == 0 || text.size() < length) return 0;
    if (byteAt(text, 1) < low || byteAt(text, 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(byteAt(text, i))) return 0;
    return length;
}

// How many bytes at the start of `text` may reach the terminal as they are: a
// printable ASCII character, or a character in UTF-8 that is not a control.
std::size_t shownAsIsLength(std::string_view text) {
    const unsigned char lead = byteAt(text, 0);
    if (lead >= 0x20 && lead < 0x7f) return 1;
    const bool secondBlockControl = lead == 0xc2 && text.size() > 1 && byteAt(text, 1) < 0xa0;
    return secondBlockControl ? 0 : utf8SequenceLength(text);
}

std::string escaped(unsigned char byte) {
    if (byte == '\n') return "\\n";
    if (byte == '\r') return "\\r";
    if (byte == '\t') return "\\t";
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    return text;
}

}  // namespace

std::string escapedForMessage(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = shownAsIsLength(text);
        if (length == 0) {
            out += escaped(byteAt(text, 0));
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

std::string writeFailureText(int error) {
#ifdef EDQUOT
    if (error == EDQUOT) return "the disk is full";
#endif
    if (error == ENOSPC) return "the disk is full";
    return std::strerror(error);
}

}  // namespace platform

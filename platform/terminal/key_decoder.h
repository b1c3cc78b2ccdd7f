// Turns the bytes a terminal sends for key presses into the platform's key
// codes: one character, or "\0" and the PC scan code for an extended key.
// Escape sequences may arrive split over several reads, so an unfinished one
// is kept until more bytes come or the caller decides that none will.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class KeyDecoder {
public:
    // The keys completed by `bytes`, oldest first.
    std::vector<std::string> feed(std::string_view bytes);
    // True while an Escape waits to see whether a sequence follows it.
    bool waiting() const { return !pending_.empty(); }
    // No more bytes came in time: what waits is taken as typed (a lone Escape).
    std::vector<std::string> flush();

private:
    std::vector<std::string> decode(bool final);
    std::string pending_;
};

// The key code of a terminal byte outside escape sequences: Enter for CR and LF,
// Backspace for DEL and ^H; "" for a byte that is no key of its own.
std::string plainByteKey(unsigned char byte);

}  // namespace platform

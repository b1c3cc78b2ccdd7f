// The host's note for its title (title_note.h).
#include "platform/net/title_note.h"

namespace platform::net {
namespace {

// The most of the name the title shows; the game has the name whole.
constexpr std::size_t kLongestName = 40;

}  // namespace

void TitleNote::playerSeated() {
    secondPlayer_ = true;
    typedName_.clear();
    nameDone_ = false;
}

void TitleNote::playerGone() { secondPlayer_ = false; }

void TitleNote::nameStarted() { typedName_.clear(); }

bool TitleNote::typed(char c) {
    if (nameDone_) return false;
    if (c == '\r') {
        nameDone_ = !typedName_.empty();
    } else if (c == '\b') {
        if (!typedName_.empty()) typedName_.pop_back();
    } else {
        typedName_ += c;
    }
    return nameDone_;
}

std::string TitleNote::text(const std::string& event, int watchers) const {
    std::string note;
    if (secondPlayer_) note = nameDone_ ? typedName_.substr(0, kLongestName) : "second player joined";
    if (!event.empty()) note = event;
    if (watchers > 0) note += (note.empty() ? "" : ", ") + std::to_string(watchers) + " watching";
    return note;
}

std::string titleWithCode(const std::string& note, const std::string& groupedCode, bool anyoneJoined) {
    if (anyoneJoined) return note;
    return (note.empty() ? "" : note + ", ") + "join code " + groupedCode;
}

}  // namespace platform::net

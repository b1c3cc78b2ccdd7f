// The host's note for its title on who is in the game: the second player's
// name once typed (or "second player joined" until then), the latest change
// ("a watcher left"), and how many watch. The name is cut to fit a title;
// the game reads it whole, from the keys themselves. While nobody has joined,
// the title carries the join code too.
#pragma once

#include <cstddef>
#include <string>

namespace platform::net {

class TitleNote {
public:
    void playerSeated();
    void playerGone();
    // The game starts reading a line from the second player: a new name.
    void nameStarted();
    // A character the second player typed while the game reads a line;
    // whether the name is now done, which changes the note.
    bool typed(char c);

    // The note, with `event` in place of the names when there is one.
    std::string text(const std::string& event, int watchers) const;

private:
    bool secondPlayer_ = false;
    bool nameDone_ = false;
    std::string typedName_;
};

// The note as the title shows it: while nobody has joined it ends with the
// join code ("second player left, join code K7Q-2MX-HPR"), for a host started
// without a terminal to read it from. Only the title gets this; the event log
// keeps the note without the code.
std::string titleWithCode(const std::string& note, const std::string& groupedCode, bool anyoneJoined);

}  // namespace platform::net

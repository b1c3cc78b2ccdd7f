// Start-up of the game and the player entry: the intro, the session's defaults,
// the delay file, the name prompt and greeting, and the one-shot failure trap
// that sends the player back to the name prompt after the first platform failure.
#include <string>

#include "platform/forms/numbers.h"
#include "rally/screens/screens.h"
#include "rally/shell/shell.h"

namespace rally {
namespace {

constexpr std::size_t kMaxNameLength = 20;
constexpr const char* kDelayFileName = "delay.txt";

// Only the first number counts. On a failure the rest is skipped and the count
// keeps its default; the caller's trap deals with the failure.
void readDelayFile(Game& game) {
    game.io.openForInput(kDelayFileName);
    // Rounded half to even; a number too large for the 32-bit count is an
    // "Overflow" failure rather than a wrapped count.
    game.session.delayCount = platform::toInt32(game.io.readNumber());
    game.io.closeAll();
}

std::string askForName(platform::Platform& io) {
    for (;;) {
        std::string name = io.inputLine("What is your name");
        if (!name.empty()) return name;
        io.printString("C'mon, you gotta have a name!", true);
    }
}

void greet(platform::Platform& io, const std::string& name) {
    io.printString("Welcome to vantroPong, ");
    io.printString(name);
    io.printString(".", true);
}

}  // namespace

void setStartDefaults(SessionState& session) {
    session.paddleColour = 54;
    session.backgroundColour = 120;
    session.menuChoice = 1;
    session.ballSpeed = 0;
    session.delayCount = 400;
}

void enterPlayer(Game& game) {
    platform::Platform& io = game.io;
    io.setGraphicsScreen();
    io.clearScreen();
    io.setTextColour(7);
    std::string name = askForName(io);
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    game.session.playerName = name;
    greet(io, name);
    game.session.level = 0;
    io.waitForKey();
    titleWipe(game);
}

void runRally(Game& game) {
    // The intro runs before the trap is armed: a failure there is reported.
    try {
        startupIntro(game);
    } catch (const platform::PlatformFailure& failure) {
        game.io.reportFailure(failure);
    }
    setStartDefaults(game.session);

    // The trap catches one failure in the whole run, wherever it happens, and
    // starts the player entry again with the session as it stands.
    bool trapArmed = true;
    try {
        readDelayFile(game);
    } catch (const platform::PlatformFailure&) {
        trapArmed = false;
    }
    for (;;) {
        try {
            enterPlayer(game);
            runMainMenu(game);
        } catch (const platform::PlatformFailure& failure) {
            if (!trapArmed) game.io.reportFailure(failure);
            trapArmed = false;
        }
    }
}

}  // namespace rally

// The password entry: two lines of advice, one line of input in the colour the
// main menu left in force, and either the password's level at once or a refusal
// and one key.
#include "rally/settings/passwords.h"

#include "platform/services/platform.h"
#include "rally/settings/settings.h"

namespace rally {

std::optional<float> levelForPassword(std::string_view entry) {
    for (const PasswordRow& row : kPasswordTable)
        if (row.password == entry) return row.level;
    return std::nullopt;
}

void passwordEntry(Game& game) {
    platform::Platform& io = game.io;
    io.clearScreen();
    io.printString("Passwords are CASE SENSITIVE", true);
    io.printString("Passwords need to be in uppercase", true);
    const std::string entry = io.inputLine("Password");
    if (auto level = levelForPassword(entry)) {
        game.session.level = *level;
        return;
    }
    io.printString("Incorrect Password!", true);
    io.waitForKey();
}

}  // namespace rally

// What `rally --help` tells a user, and that the manual page tells the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "support/text_files.h"

namespace {

// What `rally ARGUMENT` prints, expecting status 0.
std::string output(const std::string& argument) {
    testing_support::ScratchFolder folder("rally-help-");
    testing_support::ChildProgram rally({.arguments = {RALLY_BINARY, argument},
                                         .environment = testing_support::environmentFor({}),
                                         .output = folder / "out"});
    // A wrong status is reported without leaving the helper, so the text still goes back to be
    // compared.
    EXPECT_EQ(rally.wait(60), 0) << "rally " << argument;
    return folder.read("out");
}

// The manual page with its escapes and font changes taken out.
std::string manualText() {
    std::string text, page = testing_support::readWholeFile(std::string(TEST_SOURCE_DIR) + "/../docs/man/rally.6");
    for (std::size_t i = 0; i < page.size(); ++i) {
        // Only the backslash is dropped here: the next turn copies the hyphen, so \-\-mute comes
        // out as --mute and the searches below can match it.
        if (page[i] == '\\' && i + 1 < page.size() && page[i + 1] == '-') continue;
        if (page[i] == '\\' && i + 2 < page.size() && page[i + 1] == 'f') {
            // With the loop's own step this passes three characters, the backslash, the f and a
            // one-letter font name: \fBF11\fR gives F11.
            i += 2;
            continue;
        }
        text += page[i];
    }
    return text;
}

TEST(HelpText, NamesOptionsHostKeysGamepadsFilesAndStatuses) {
    const std::string help = output("--help");
    EXPECT_EQ(output("-h"), help);
    const std::string manual = manualText();
    const std::vector<std::string> both{"--no-pause", "--volume", "--mute", "--display", "--fullscreen",
                                        "--window", "--scale", "--screenshots", "--version", "F11", "Alt+Enter",
                                        "F9", "F12", "Ctrl+F10", "Ctrl+F9", "Ctrl+F11", "D-pad", "left stick", "Start", "delay.txt",
                                        "rally-NNNN.png", ".local/share", "XDG_DATA_HOME", "Pictures/VantroPong",
                                        "xdg-user-dir PICTURES", "settings.toml", "vantropong/settings.toml",
                                        "XDG_CONFIG_HOME", "RALLY_PACE_LOG"};
    // Every key of the settings file, where the file is described.
    const auto between = [](const std::string& text, const std::string& from, const std::string& to) {
        const std::size_t start = text.find(from);
        // A missing start gives an empty section, so each key fails its own check instead of
        // substr throwing. A missing end leaves a huge length, which substr cuts down to the rest
        // of the text.
        return start == std::string::npos ? std::string() : text.substr(start, text.find(to, start) - start);
    };
    // The keys are sought in this section alone, since volume and mute would also be found in the
    // options --volume and --mute.
    const std::string helpSettings = between(help, "\nSettings file", "\nFiles:");
    const std::string manualSettings = between(manual, ".SH SETTINGS", ".SH GAMEPADS");
    for (const char* key : {"volume", "mute", "fullscreen", "display", "pause_when_away", "window_width",
                            "window_height"}) {
        EXPECT_NE(helpSettings.find(key), std::string::npos) << key << " is missing from --help:\n" << help;
        EXPECT_NE(manualSettings.find(key), std::string::npos) << key << " is missing from rally(6)";
    }
    for (const std::string& item : both) {
        EXPECT_NE(help.find(item), std::string::npos) << item << " is missing from --help:\n" << help;
        EXPECT_NE(manual.find(item), std::string::npos) << item << " is missing from rally(6)";
    }
    // The gamepads in one line.
    const std::size_t pads = help.find("\nGamepads:");
    // The line cannot be cut out without this position: npos + 1 is 0, and the start of the help
    // would be taken for it.
    ASSERT_NE(pads, std::string::npos);
    // The match begins at the newline, so the line starts one further on. With pads at 100 and the
    // next newline at 140, it is the 39 characters from 101.
    const std::string padLine = help.substr(pads + 1, help.find('\n', pads + 1) - pads - 1);
    for (const char* control : {"D-pad", "left stick", "A Enter", "B/Back Escape", "Start P", "pad 2 up/down 8/2"})
        EXPECT_NE(padLine.find(control), std::string::npos) << control << " is not in: " << padLine;
    // The network log's variable where the build plays over the network.
    if (help.find("--host [PORT]") != std::string::npos) {
        // The help must give the variable a line of its own, indented by two blanks; in the manual
        // a mention anywhere will do.
        EXPECT_NE(help.find("\n  RALLY_NET_LOG "), std::string::npos) << "RALLY_NET_LOG is missing from --help";
        EXPECT_NE(manual.find("RALLY_NET_LOG"), std::string::npos) << "RALLY_NET_LOG is missing from rally(6)";
    }
    // The blanks on both sides and the newline put in front keep 1 from matching inside 128+N or
    // in running text.
    for (const char* status : {"  0  ", "  1  ", "  2  ", "  3  ", "  128+N  "})
        EXPECT_NE(help.find(std::string("\n") + status), std::string::npos) << "exit status" << status;
}

}  // namespace

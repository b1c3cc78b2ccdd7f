#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/arguments.h"

namespace {

constexpr platform::ProgramInfo kInfo{"rally", "A game.", "Keys.\n", "[--mute]", "Tabletop 9.9"};

struct Outcome {
    std::optional<int> status;
    std::string out;
    std::string err;
    platform::WindowOptions options;
};

Outcome run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "rally");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    Outcome result;
    const auto take = [&](std::string_view argument, const char* next, std::string& error) {
        return platform::takeWindowOption(argument, next, result.options, error);
    };
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    result.status = platform::handleCommandLine(static_cast<int>(argv.size()), argv.data(), kInfo, take);
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

TEST(CommandLine, VersionNamesTheProgramAndWhatItBelongsTo) {
    const Outcome version = run({"--mute", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("rally (Tabletop 9.9) ")) << version.out;
    EXPECT_TRUE(version.out.ends_with("\n")) << version.out;
    EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
}

TEST(CommandLine, ShortAndLongHelpPrintTheSameUsage) {
    const Outcome shortHelp = run({"-h"});
    const Outcome longHelp = run({"--volume", "20", "--help"});
    EXPECT_EQ(shortHelp.status, 0);
    EXPECT_EQ(longHelp.status, 0);
    EXPECT_EQ(shortHelp.out, "Usage: rally [--mute]\nA game.\n\nKeys.\n");
    EXPECT_EQ(longHelp.out, shortHelp.out);
}

TEST(CommandLine, WindowOptionsAreTaken) {
    const Outcome none = run({});
    EXPECT_FALSE(none.status);
    EXPECT_TRUE(none.options.pauseWhenAway);
    EXPECT_EQ(none.options.volumePercent, 100);
    EXPECT_FALSE(none.options.muted);

    const Outcome all = run({"--no-pause", "--volume", "0", "--mute"});
    EXPECT_FALSE(all.status);
    EXPECT_FALSE(all.options.pauseWhenAway);
    EXPECT_EQ(all.options.volumePercent, 0);
    EXPECT_TRUE(all.options.muted);
    EXPECT_EQ(run({"--volume", "100"}).options.volumePercent, 100);
}

TEST(CommandLine, BadArgumentsAreRefusedInOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--volume", "101"}, "rally: --volume needs a percentage from 0 to 100, not '101' (try --help)\n"},
        {{"--volume", "-5"}, "rally: --volume needs a percentage from 0 to 100, not '-5' (try --help)\n"},
        {{"--volume", "5x"}, "rally: --volume needs a percentage from 0 to 100, not '5x' (try --help)\n"},
        {{"--volume"}, "rally: --volume needs a percentage from 0 to 100 (try --help)\n"},
        {{"--mute", "--loud"}, "rally: unknown argument '--loud' (try --help)\n"},
        {{"a\x01"}, "rally: unknown argument 'a\\x01' (try --help)\n"},
        {{"--\x1b]0;title\x07\n"}, "rally: unknown argument '--\\x1b]0;title\\x07\\n' (try --help)\n"},
        {{"--lautst\xc3\xa4rke"}, "rally: unknown argument '--lautst\xc3\xa4rke' (try --help)\n"},
        {{"--volume", "\x1b[2J\xff"},
         "rally: --volume needs a percentage from 0 to 100, not '\\x1b[2J\\xff' (try --help)\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace

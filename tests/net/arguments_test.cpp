// Network play's options on the command line: what each asks for, and the
// line a wrong one gets. The join code's own check is the joiner's, and has
// tests of its own.
#include "platform/net/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/protocol.h"

namespace platform::net {
namespace {

// What a run over an argument list leaves behind. `used` stays 0 when the first argument is not a
// network option.
struct Read {
    NetworkRole role;
    std::string error;
    std::size_t used = 0;  // how many arguments were taken
};

// Hands each argument to takeNetworkOption with the one after it, then moves on by the number
// taken. The same role and error go into every call, so a later option is judged against what
// earlier ones set. It ends at the first error, at the first argument not taken, or at the end of
// the list.
Read read(const std::vector<std::string>& arguments) {
    Read result;
    for (std::size_t at = 0; at < arguments.size() && result.error.empty();) {
        // Null after the last argument, which is how an option missing its value is noticed.
        const char* next = at + 1 < arguments.size() ? arguments[at + 1].c_str() : nullptr;
        const int used = takeNetworkOption(arguments[at], next, result.role, result.error);
        // Without this stop, an argument that is not taken would be offered again forever.
        if (used == 0) break;
        at += static_cast<std::size_t>(used);
        result.used = at;
    }
    return result;
}

TEST(NetworkArguments, HostAndJoinTakeTheirParts) {
    Read host = read({"--host"});
    EXPECT_TRUE(host.role.host);
    EXPECT_EQ(host.role.port, kDefaultPort);
    EXPECT_EQ(host.used, 1u);

    // Port 0 is valid for a host, while --join refuses it below.
    host = read({"--host", "0"});
    EXPECT_TRUE(host.role.host);
    EXPECT_EQ(host.role.port, 0);
    EXPECT_EQ(host.used, 2u);

    // The first call takes --host alone; the second takes nothing of --mute, so the count stays at
    // 1.
    host = read({"--host", "--mute"});  // the next option is not its port
    EXPECT_EQ(host.role.port, kDefaultPort);
    EXPECT_EQ(host.used, 1u);

    const Read join = read({"--join", "example.org:5000"});
    EXPECT_TRUE(join.role.join);
    EXPECT_EQ(join.role.address, "example.org");
    EXPECT_EQ(join.role.port, 5000);
    EXPECT_TRUE(join.role.wantsCode);  // the code comes next
    EXPECT_EQ(join.used, 2u);

    const Read noPort = read({"--join", "10.0.0.2"});
    EXPECT_EQ(noPort.role.address, "10.0.0.2");
    EXPECT_EQ(noPort.role.port, kDefaultPort);
}

TEST(NetworkArguments, AWrongOneIsSaidInOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // A word after --host that is not an option counts as its port, so 'x1' is an error where
    // --mute was left alone. The last two cases need two calls: the first sets the host role, the
    // second finds it already set.
    const Case cases[] = {
        {{"--host", "65536"}, "--host takes a port number from 0 to 65535, not '65536'"},
        {{"--host", "x1"}, "--host takes a port number from 0 to 65535, not 'x1'"},
        {{"--join"}, "--join needs HOST[:PORT] and the join code"},
        {{"--join", "host:0"}, "--join: '0' is not a port number from 1 to 65535"},
        {{"--join", "host:"}, "--join: '' is not a port number from 1 to 65535"},
        {{"--join", ":5000"}, "--join needs a host name or IPv4 address"},
        {{"--host", "--join", "h"}, "--host and --join may be given once, and not both"},
        {{"--host", "--host"}, "--host and --join may be given once, and not both"},
    };
    for (const Case& c : cases) {
        // The lone --join case has no second argument to show.
        SCOPED_TRACE(c.arguments[0] + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
        EXPECT_EQ(read(c.arguments).error, c.error);
    }
    // The code is an argument of its own, so its absence is no reading error; it shows only once
    // the whole list has been read.
    const Read noCode = read({"--join", "host"});
    EXPECT_EQ(noCode.error, "");
    EXPECT_EQ(missingFromNetworkRole(noCode.role), "--join needs the join code after HOST[:PORT]");
}

// Asking the router is for a host only, on either side of --host, and only
// where the build has it; it never comes from the settings file.
TEST(NetworkArguments, ForwardPortGoesWithHost) {
#ifdef PLATFORM_HAVE_ROUTER_DOOR
    // With --forward-port first, --host is still to come, so the pairing can only be judged after
    // reading. The vector type is spelled out because nested braces alone give the loop no type to
    // deduce.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--host", "--forward-port"},
                                                      std::vector<std::string>{"--forward-port", "--host", "0"}}) {
        const Read host = read(arguments);
        EXPECT_EQ(host.error, "");
        EXPECT_TRUE(host.role.forwardPort);
        EXPECT_TRUE(host.role.host);
        EXPECT_EQ(missingFromNetworkRole(host.role), "");
    }
    EXPECT_FALSE(read({"--host"}).role.forwardPort);
    const Read alone = read({"--forward-port"});
    EXPECT_EQ(missingFromNetworkRole(alone.role), "--forward-port goes with --host");
    // The join is complete with its code, so the missing --host is all that is left to report.
    const Read joining = read({"--join", "h", "ABCDEFGHJ", "--forward-port"});
    EXPECT_EQ(missingFromNetworkRole(joining.role), "--forward-port goes with --host");
#else
    // The option is still recognised in such a build: it sets an error instead of being passed
    // over as unknown.
    EXPECT_NE(read({"--host", "--forward-port"}).error.find("not in this build"), std::string::npos);
#endif
}

// The names a forwarded host answers to: repeatable, each checked, for a host only.
TEST(NetworkArguments, AlsoKnownAsTakesNamesForAHost) {
    // Names gather in the order given, each keeping its port as part of the text.
    const Read host = read({"--host", "0", "--also-known-as", "game.example.org", "--also-known-as", "198.51.100.7:8080"});
    EXPECT_EQ(host.error, "");
    EXPECT_EQ(host.role.alsoKnownAs, (std::vector<std::string>{"game.example.org", "198.51.100.7:8080"}));
    EXPECT_EQ(missingFromNetworkRole(host.role), "");

    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // None of these has --host, yet the name's own fault is what gets reported, as it is found
    // while reading. 'h:1:2' splits at its first colon, leaving '1:2' as the port.
    const Case cases[] = {
        {{"--also-known-as"}, "--also-known-as needs a name (NAME or NAME:PORT)"},
        {{"--also-known-as", "a b"},
         "--also-known-as: 'a b' is not a host name or IPv4 address (letters, digits, dots and dashes), with or "
         "without :PORT"},
        {{"--also-known-as", ":80"},
         "--also-known-as: ':80' is not a host name or IPv4 address (letters, digits, dots and dashes), with or "
         "without :PORT"},
        {{"--also-known-as", "h:0"}, "--also-known-as: '0' is not a port number from 1 to 65535"},
        {{"--also-known-as", "h:1:2"}, "--also-known-as: '1:2' is not a port number from 1 to 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(read(c.arguments).error, c.error);
    }
    // A well-formed name reads without error, so the lack of --host comes out only in the final
    // check.
    EXPECT_EQ(missingFromNetworkRole(read({"--also-known-as", "h"}).role), "--also-known-as goes with --host");
}

}  // namespace
}  // namespace platform::net

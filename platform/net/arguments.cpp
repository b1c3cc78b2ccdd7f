// Network play's options on the command line (arguments.h).
#include "platform/net/arguments.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/net/protocol.h"
#include "platform/system/command_line.h"

namespace platform::net {
namespace {

// The highest port accepted, for each option that names one; a number within it fits the 16 bits
// of role.port, so the casts below lose nothing.
constexpr int kHighestPort = 65535;

// The join code, checked here, so that a code mistyped never reaches the host
// as a wrong one.
void takeCode(std::string_view argument, NetworkRole& role, std::string& error) {
    // Cleared before the check, so that a code that fails is still used up and the argument after
    // it is not read as another one.
    role.wantsCode = false;
    std::string why;
    if (auto code = readJoinCode(argument, why))
        role.code = *code;
    else
        error = "--join: " + why;
}

// What is wrong with HOST[:PORT] beyond a bad port: an IPv6 address (brackets,
// or colons with an empty or non-number part between them), or more than one
// port after the host.
std::optional<std::string> doubtfulHost(std::string_view where) {
    const auto colons = std::count(where.begin(), where.end(), ':');
    const bool bracketed = !where.empty() && where.front() == '[';
    // One colon at most is a plain HOST or HOST:PORT; whether that port is good is left to
    // takeJoin.
    if (colons < 2 && !bracketed) return std::nullopt;
    // Assumes surplus ports until a part disproves it; a leading colon, as in "::1", leaves no
    // host for them to follow.
    bool portsAfterHost = !bracketed && where.front() != ':';
    for (std::size_t at = where.find(':'); portsAfterHost && at != std::string_view::npos;) {
        const std::size_t end = where.find(':', at + 1);
        // For "pc:80:81" the parts are "80", then "81", where `end` is npos and the rest is taken;
        // both are ports, so the complaint is of too many. "fe80::1" stops at its empty part and
        // is called IPv6.
        const std::string_view port = where.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
        portsAfterHost = readBoundedWhole(port, 0, kHighestPort).has_value();
        at = end;
    }
    if (portsAfterHost) return "names more than one port: give HOST or HOST:PORT, with one port";
    return "is an IPv6 address, and network play is IPv4 only";
}

// Like the other takers here, returns how many arguments it used: 1 for the option alone, 2 with
// its value, a bad value included.
int takeHost(const char* next, NetworkRole& role, std::string& error) {
    role.host = true;
    role.port = kDefaultPort;
    // PORT is optional: at the end of the line, or before another option, the usual port stands
    // and `next` is left to be read in its turn.
    if (!next || next[0] == '-') return 1;
    if (auto port = readBoundedWhole(next, 0, kHighestPort))
        role.port = static_cast<std::uint16_t>(*port);
    else
        error = "--host takes a port number from 0 to 65535, not '" + std::string(next) + "'";
    return 2;
}

int takeJoin(const char* next, NetworkRole& role, std::string& error) {
    role.join = true;
    if (!next) {
        error = "--join needs HOST[:PORT] and the join code";
        return 1;
    }
    std::string_view where = next;
    role.port = kDefaultPort;
    // Must come before the split at the colon, which would cut "fe80::1" into host "fe80:" and
    // port 1.
    if (auto problem = doubtfulHost(where)) {
        error = "--join: '" + std::string(where) + "' " + *problem;
        return 2;
    }
    if (auto colon = where.rfind(':'); colon != std::string_view::npos) {
        // From 1, where --host takes 0 as well: a free port can be asked for when listening, but a
        // joiner has to name a real one.
        auto port = readBoundedWhole(where.substr(colon + 1), 1, kHighestPort);
        if (!port) {
            error = "--join: '" + std::string(where.substr(colon + 1)) + "' is not a port number from 1 to 65535";
            return 2;
        }
        role.port = static_cast<std::uint16_t>(*port);
        where = where.substr(0, colon);
    }
    // Reached by an empty argument, and by one such as ":5000", whose port is good but has no host
    // before it.
    if (where.empty()) {
        error = "--join needs a host name or IPv4 address";
        return 2;
    }
    role.address = std::string(where);
    // Only one argument past the option is visible here, so CODE is left to the next call of
    // takeNetworkOption, which this flag sends to takeCode.
    role.wantsCode = true;
    return 2;
}

// A name a browser may use for the host, NAME or NAME:PORT: letters, digits,
// dots and dashes (a DNS name or an IPv4 address), then maybe a port.
int takeAlsoKnownAs(const char* next, NetworkRole& role, std::string& error) {
    if (!next) {
        error = "--also-known-as needs a name (NAME or NAME:PORT)";
        return 1;
    }
    const std::string_view given = next;
    const std::size_t colon = given.find(':');
    // With no colon, `colon` is npos and the name is all of `given`.
    const std::string_view name = given.substr(0, colon);
    const bool nameFits = !name.empty() && name.size() <= 253 && name.front() != '-' && name.front() != '.' &&
                          std::all_of(name.begin(), name.end(), [](char c) {
                              return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                     c == '-' || c == '.';
                          });
    if (!nameFits) {
        error = "--also-known-as: '" + std::string(given) +
                "' is not a host name or IPv4 address (letters, digits, dots and dashes), with or without :PORT";
        return 2;
    }
    if (colon != std::string_view::npos && !readBoundedWhole(given.substr(colon + 1), 1, kHighestPort)) {
        error = "--also-known-as: '" + std::string(given.substr(colon + 1)) + "' is not a port number from 1 to 65535";
        return 2;
    }
    // Kept whole, with its port if it has one; each use of the option adds another entry.
    role.alsoKnownAs.emplace_back(given);
    return 2;
}

int takeForwardPort(NetworkRole& role, std::string& error) {
#ifdef PLATFORM_HAVE_ROUTER_DOOR
    (void)error;
    role.forwardPort = true;
#else
    (void)role;
    error = "--forward-port: asking the router is not in this build; forward the host's UDP port on the router by hand";
#endif
    return 1;
}

}  // namespace

// Returns 0 for an argument that is not network play's. What it does depends on earlier calls
// through `role`, so one role has to serve the whole command line, read in order.
int takeNetworkOption(std::string_view argument, const char* next, NetworkRole& role, std::string& error) {
    // Comes before any option is matched: after a good --join HOST the next argument is the code,
    // whatever it looks like.
    if (role.wantsCode) {
        takeCode(argument, role, error);
        return 1;
    }
    if (argument == "--forward-port") return takeForwardPort(role, error);
    if (argument == "--also-known-as") return takeAlsoKnownAs(next, role, error);
    if (argument != "--host" && argument != "--join") return 0;
    if (role.host || role.join) {
        error = "--host and --join may be given once, and not both";
        return 1;
    }
    return argument == "--host" ? takeHost(next, role, error) : takeJoin(next, role, error);
}

// For use once every argument is read: options may come in any order, so --forward-port ahead of
// --host is no error while reading. Only the first lack found is told.
std::string missingFromNetworkRole(const NetworkRole& role) {
    if (role.wantsCode) return "--join needs the join code after HOST[:PORT]";
    if (role.forwardPort && !role.host) return "--forward-port goes with --host";
    if (!role.alsoKnownAs.empty() && !role.host) return "--also-known-as goes with --host";
    return "";
}

}  // namespace platform::net

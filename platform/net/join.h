// Joining network play: shows the host's frames through a backend of this
// computer's own (the window, or a headless script for tests), plays the host's
// tones, and sends the keys pressed there. Ends with ProgramEnd: 0 when the host
// ended its game, 1 when the code was refused or the link was lost, each after a
// line on standard error naming `program`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/net/net_log.h"

namespace platform::net {

struct JoinOptions {
    std::string host;
    std::uint16_t port = 0;
    std::string code;
    std::string program;
    // The game's name, as a host of another version is told of: "VantroPong".
    std::string game;
    // Where the frames shown and the keys sent are noted; none without.
    std::unique_ptr<NetLog> log = {};
};

[[noreturn]] void runJoiner(Backend& backend, const JoinOptions& options);

}  // namespace platform::net

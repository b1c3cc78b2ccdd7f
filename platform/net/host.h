// Hosting network play: a backend that wraps the one in front of the host (the
// window or the headless script) and adds the joiners. The first joiner with
// the code is the second player; while the game wants a second player's typing
// or its keys for up and down (Backend::inputWanted, which names them), that
// joiner's keys join the host's own, and every joiner sees each frame and hears
// each tone. The game knows nothing more of it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/net/net_log.h"
#include "platform/net/transport.h"

namespace platform::net {

// The inner backend's clock: the real one, or a virtual one (headless), which
// is not let run ahead of the real one, so that a joiner has the time a real
// one would.
enum class InnerClock { real, virtualTime };
// Where the host's notes for its title go besides the title: nowhere, or into
// the event log of a backend that keeps one ("network second player joined, 1
// watching"), with each of the second player's keys as the game takes it
// ("network key 8").
enum class NoteRecord { titleOnly, eventLogToo };

struct HostOptions {
    std::string code;
    InnerClock clock = InnerClock::real;
    NoteRecord notes = NoteRecord::titleOnly;
    // The real clock, in milliseconds from any start, which paces the frames
    // the joiners are sent; a test gives its own.
    std::function<double()> realClockMs = {};
    // Where the frames sent and the keys taken are noted; none without.
    std::unique_ptr<NetLog> log = {};
};

std::unique_ptr<Backend> makeHostBackend(Backend& inner, std::unique_ptr<Transport> transport, HostOptions options);

}  // namespace platform::net

// The network log: with MODULE_NET_LOG=FILE set, MODULE being the program's
// (RALLY_NET_LOG for rally), the host and each joiner note
// when every frame and every key of the second player passes the points that
// latency is measured between, one line each on the machine's monotonic
// clock, in milliseconds:
//
//     # network log: clock_ms what number
//     81234567.125 frame-sent 412
//
// The host writes frame-sent (a frame handed over, as its own window is given
// it) and key-taken (a joiner's key given to the game, numbered as the joiner
// numbered its packet); a joiner writes frame-shown (a frame handed to its
// backend), key-sent, and joined (the moment its backend's clock starts).
// Every process on one machine reads the same monotonic clock, so the logs of
// a host and its joiners there can be laid side by side (tools/measure_net.py).
// The lines gather in memory and reach the file at the end of the run: writing
// must not disturb what it times.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/program.h"

namespace platform::net {

class NetLog {
public:
    // From the program's variable; nullptr when it is unset or empty.
    static std::unique_ptr<NetLog> fromEnvironment(const ProgramInfo& program);

    explicit NetLog(std::string path);
    ~NetLog();
    NetLog(const NetLog&) = delete;
    NetLog& operator=(const NetLog&) = delete;

    void note(const char* what, std::uint32_t number);

private:
    std::string path_;
    std::string lines_;
};

// `log`'s note, when there is a log.
inline void noteIn(const std::unique_ptr<NetLog>& log, const char* what, std::uint32_t number) {
    if (log) log->note(what, number);
}

}  // namespace platform::net

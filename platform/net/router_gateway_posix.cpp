// The router helper's process on POSIX systems (router_gateway.h): a forked
// child of the host that ignores the terminal's signals, closes the host's
// other files, takes at most 64 MiB more memory than it started with, and is
// ended by an alarm when an exchange with the router outlasts its deadline.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/net/router_gateway.h"

namespace platform::net {
namespace {

// How much more memory than it had at the start the helper may take.
constexpr rlim_t kMemoryAllowance = 64u << 20;

void limitMemory() {
    long pages = 0, dataPages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        long ignored = 0;
        if (std::fscanf(statm, "%ld %ld %ld %ld %ld %ld", &pages, &ignored, &ignored, &ignored, &ignored,
                        &dataPages) != 6)
            dataPages = pages;
        std::fclose(statm);
    }
    const rlim_t now = rlim_t(dataPages) * rlim_t(::sysconf(_SC_PAGESIZE));
    const rlimit limit{now + kMemoryAllowance, now + kMemoryAllowance};
    ::setrlimit(RLIMIT_DATA, &limit);
}

// The host's other files (its ENet socket, the window's display link) are
// not the helper's to keep open after the host has gone.
void closeHostFiles(int fromHost, int toHost) {
    const long open = std::min(::sysconf(_SC_OPEN_MAX), 4096L);
    for (int fd = 3; fd < open; ++fd)
        if (fd != fromHost && fd != toHost) ::close(fd);
}

class PipeLink final : public HostLink {
public:
    PipeLink(int fromHost, int toHost) : fromHost_(fromHost), toHost_(toHost) {}

    bool receive(int ms, std::string& into) override {
        pollfd host{fromHost_, POLLIN, 0};
        if (::poll(&host, 1, ms) <= 0) return true;
        char buffer[256];
        const ssize_t got = ::read(fromHost_, buffer, sizeof buffer);
        if (got < 0) return errno == EINTR;
        into.append(buffer, std::size_t(got));
        return got > 0;
    }

    void send(const std::string& text) override {
        [[maybe_unused]] const ssize_t wrote = ::write(toHost_, text.data(), text.size());
    }

private:
    int fromHost_, toHost_;
};

}  // namespace

void limitExchange(unsigned seconds) { ::alarm(seconds); }

void waitForSocket(int socket, int ms) {
    pollfd wait{socket, POLLIN, 0};
    ::poll(&wait, 1, ms);
}

void runRouterGateway(int fromHost, int toHost, const RouterTimes& times) {
    // The terminal's signals reach the whole group; the host ends on them and
    // closes the pipe, and then this removes the mappings.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) ::signal(signal, SIG_IGN);
    ::signal(SIGALRM, SIG_DFL);
    closeHostFiles(fromHost, toHost);
    limitMemory();
    PipeLink link(fromHost, toHost);
    serveHost(link, times);
    ::_exit(0);
}

// Only someone who types the argument comes here (the host forks instead):
// the helper's limits, and Ctrl+C still ends it.
int runRouterHelper(const std::vector<std::string>& arguments) {
    ::signal(SIGALRM, SIG_DFL);
    limitMemory();
    PipeLink link(STDIN_FILENO, STDOUT_FILENO);
    serveHost(link, routerTimesFromArguments(arguments));
    return 0;
}

}  // namespace platform::net

// The router helper as a forked child of the host (router_helper.h): two
// pipes, and the child killed and reaped when it is stopped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/net/router_gateway.h"
#include "platform/net/router_helper.h"

namespace platform::net {

// Holds the host's side of a forked helper: requests go down one pipe, answers come up the other.
// After the start, the host sends lines, waits with poll and drains what has arrived. Closing the
// sending pipe gives the helper end of input, on which it removes its mappings; destroying the
// handle kills it without that chance.
struct RouterHelper {
    pid_t process = -1;
    int toHelper = -1, fromHelper = -1;
};

void RouterHelperStop::operator()(RouterHelper* helper) const {
    // A pid of -1 passed to kill would signal every process the host may signal.
    if (helper->process > 0) {
        ::kill(helper->process, SIGKILL);
        ::waitpid(helper->process, nullptr, 0);
    }
    if (helper->toHelper >= 0) ::close(helper->toHelper);
    if (helper->fromHelper >= 0) ::close(helper->fromHelper);
    delete helper;
}

RouterHelperHandle startRouterHelper(const RouterTimes& times) {
    int down[2], up[2];
    if (::pipe(down) != 0) return {};
    if (::pipe(up) != 0) {
        ::close(down[0]);
        ::close(down[1]);
        return {};
    }
    const pid_t child = ::fork();
    // Each side closes the ends it does not use; a spare write end left open would keep the reader
    // from seeing end of file.
    if (child == 0) {
        ::close(down[1]);
        ::close(up[0]);
        runRouterGateway(down[0], up[1], times);
    }
    ::close(down[0]);
    ::close(up[1]);
    if (child < 0) {
        ::close(down[1]);
        ::close(up[0]);
        return {};
    }
    ::fcntl(up[0], F_SETFL, ::fcntl(up[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(down[1], F_SETFD, FD_CLOEXEC);
    ::fcntl(up[0], F_SETFD, FD_CLOEXEC);
    return RouterHelperHandle(new RouterHelper{child, down[1], up[0]});
}

void sendToRouterHelper(RouterHelper& helper, const std::string& text) {
    std::size_t done = 0;
    while (helper.toHelper >= 0 && done < text.size()) {
        // A write may take only part: with 60 of 100 bytes written, the next pass sends the other
        // 40.
        const ssize_t wrote = ::write(helper.toHelper, text.data() + done, text.size() - done);
        if (wrote <= 0) return;
        done += std::size_t(wrote);
    }
}

bool receiveFromRouterHelper(RouterHelper& helper, std::string& into) {
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(helper.fromHelper, buffer, sizeof buffer);
        if (got == 0) return false;
        // The read end is non-blocking, so EAGAIN means drained for now, with the helper's end
        // still open.
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        into.append(buffer, std::size_t(got));
    }
}

void closeToRouterHelper(RouterHelper& helper) {
    if (helper.toHelper < 0) return;
    ::close(helper.toHelper);
    // Makes later sends do nothing and keeps the stop from closing a reused descriptor number.
    helper.toHelper = -1;
}

void awaitRouterHelper(RouterHelper& helper, int ms) {
    // Also wakes early when the helper's end closes, which the next receive reports as false.
    pollfd wait{helper.fromHelper, POLLIN, 0};
    ::poll(&wait, 1, ms);
}

}  // namespace platform::net

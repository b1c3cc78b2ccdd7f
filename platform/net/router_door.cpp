// The host's side of opening its port on the router (router_door.h): starts
// the helper (router_helper.h), prints its lines, and keeps its deadlines.
#include "platform/net/router_door.h"

#include <cstdio>
#include <utility>

#include "platform/net/router_helper.h"

namespace platform::net {
namespace {

// A line from the helper longer than this is cut: it is our own code's, but
// made from what the router said.
constexpr std::size_t kLongestLine = 400;

// Lets the door be polled from the game's own thread: the calls where the game may wait poll it
// first, so that the helper's lines are not held up by the wait, and the others go straight to the
// inner backend. It owns neither the backend nor the door, so both must outlive it.
class RouterBackend final : public Backend {
public:
    RouterBackend(Backend& inner, RouterDoor& door) : inner_(inner), door_(door) {}
    void attach(const Screen& screen) override { inner_.attach(screen); }
    double nowMs() override { return inner_.nowMs(); }
    void sleepUntil(double deadlineMs) override {
        door_.poll();
        inner_.sleepUntil(deadlineMs);
    }
    double lateWakeAllowanceMs() const override { return inner_.lateWakeAllowanceMs(); }
    void polled() override {
        door_.poll();
        inner_.polled();
    }
    void idle() override {
        door_.poll();
        inner_.idle();
    }
    std::vector<KeyEvent> takeKeyEvents() override { return inner_.takeKeyEvents(); }
    void sound(double startMs, double durationMs, double frequencyHz) override {
        inner_.sound(startMs, durationMs, frequencyHz);
    }
    double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }
    void record(const std::string& event) override { inner_.record(event); }
    void inputWanted(const InputWanted& wanted) override { inner_.inputWanted(wanted); }
    void showNote(const std::string& note) override { inner_.showNote(note); }
    void notify(const std::string& text) override { inner_.notify(text); }
    void finish(int status) override {
        // The joiners are told first, then the router.
        inner_.finish(status);
        door_.close();
    }

private:
    Backend& inner_;
    RouterDoor& door_;
};

}  // namespace

RouterDoor::RouterDoor(std::string programName, RouterTimes times)
    : programName_(std::move(programName)), times_(times) {}

RouterDoor::~RouterDoor() { close(); }

void RouterDoor::start() {
    // A forked helper gets a copy of whatever is still buffered, and the text could then be
    // printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    helper_ = startRouterHelper(times_);
    if (!helper_)
        std::fprintf(stderr, "%s: the router's port is not opened: no helper process could be started\n",
                     programName_.c_str());
}

void RouterDoor::open(RouterProtocol protocol, std::uint16_t port) {
    // A helper that was stopped or has ended is replaced by a new one at the next opening.
    if (!helper_) start();
    if (!helper_) return;
    // Openings that overlap share one deadline, counted from the first: with the default 12 s, one
    // asked for at 0 s and another at 1 s must both be done by 12 s. The test has to come before
    // the count goes up.
    if (opening_ == 0) openingSince_ = std::chrono::steady_clock::now();
    ++opening_;
    sendToRouterHelper(*helper_, std::string("open ") + (protocol == RouterProtocol::udp ? "udp " : "tcp ") +
                                     std::to_string(port) + "\n");
}

void RouterDoor::poll() {
    if (!helper_) return;
    std::string got;
    const bool running = receiveFromRouterHelper(*helper_, got);
    // A read may end in the middle of a line, so the unfinished part stays in partial_ for the
    // next poll. What arrived is handled before the helper's end is looked at, so its last lines
    // still count.
    for (const char c : got) {
        if (c == '\n') {
            takeLine(partial_);
            partial_.clear();
        } else if (partial_.size() < kLongestLine) {
            partial_ += c;
        }
    }
    // The helper ends early only when an exchange outlasted its deadline or
    // the router's answers outgrew its memory.
    if (!running) {
        // With no opening outstanding the end is silent, which is how close() gets a quiet finish.
        stopHelper(opening_ ? "the router's port is not opened: the router's answers took too long or were too large"
                            : nullptr);
        return;
    }
    const auto waited = std::chrono::steady_clock::now() - openingSince_;
    // openingSince_ means something only while an opening is outstanding, hence the test of the
    // count.
    if (opening_ > 0 && waited > std::chrono::milliseconds(times_.openingDeadlineMs))
        stopHelper("the router's port is not opened: the router did not finish answering within the deadline");
}

// The first word says what the line is for and the rest is its content; a line with an unknown
// word is dropped.
void RouterDoor::takeLine(const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "out") {
        std::printf("%s\n", rest.c_str());
        std::fflush(stdout);
    } else if (word == "err") {
        std::fprintf(stderr, "%s: %s\n", programName_.c_str(), rest.c_str());
    } else if (word == "public") {
        // Kept for the "mapped" lines that follow, which carry only the port: the callback gets
        // whatever address was named last.
        publicAddress_ = rest;
    } else if (word == "mapped") {
        // "mapped udp|tcp OUTSIDE_PORT", from our own helper.
        char kind[4] = {};
        // Three characters and the terminating zero fill `kind` exactly. Five digits can reach
        // 99999, so the port's range is tested before it is narrowed to 16 bits.
        unsigned outside = 0;
        if (std::sscanf(rest.c_str(), "%3s %5u", kind, &outside) == 2 && outside > 0 && outside <= 65535 && mapped_)
            mapped_(std::string(kind) == "tcp" ? RouterProtocol::tcp : RouterProtocol::udp, publicAddress_,
                    std::uint16_t(outside));
    } else if (word == "done") {
        // close() sets the count to 0 while answers may still be on their way, so a late "done"
        // must not take it below 0.
        if (opening_ > 0) --opening_;
    }
}

void RouterDoor::stopHelper(const char* why) {
    if (!helper_) return;
    if (why) std::fprintf(stderr, "%s: %s\n", programName_.c_str(), why);
    helper_.reset();
    // No opening can finish without the helper, and from 0 the next open() starts the deadline
    // anew.
    opening_ = 0;
}

// A second call finds no helper and does nothing, so the destructor may follow a finish() that has
// already closed the door.
void RouterDoor::close() {
    if (!helper_) return;
    // The pipe's end tells the helper to remove the mappings; it ends when
    // they are gone, which closes its side.
    closeToRouterHelper(*helper_);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(times_.closingDeadlineMs);
    // poll() drops helper_ once the helper has ended, which is what ends the loop early; otherwise
    // it runs until closingDeadlineMs is over, 3 s by default.
    while (helper_ && std::chrono::steady_clock::now() < giveUp) {
        awaitRouterHelper(*helper_, 50);
        // Cleared before each poll so that neither the helper's end nor the opening deadline is
        // reported as a failed opening while closing.
        opening_ = 0;
        poll();
    }
    // Still held here means that the deadline passed before the helper ended.
    if (helper_) {
        std::fprintf(stderr, "%s: the router did not confirm that the port is closed again; its lease will lapse\n",
                     programName_.c_str());
        helper_.reset();
    }
}

std::unique_ptr<Backend> makeRouterBackend(Backend& inner, RouterDoor& door) {
    return std::make_unique<RouterBackend>(inner, door);
}

}  // namespace platform::net

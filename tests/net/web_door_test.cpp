// The host's TCP door on real sockets over loopback: what it answers a
// request (its page from memory, the codes for other paths and methods, the
// names it answers to), its limits (a long head, a body, unfinished links, a
// full count, one address's share over both doors), and the WebSocket that
// carries packets, driven by Beast's own client. Its plain links are POSIX
// sockets: the Windows door is tried under Wine by tests/windows/run.sh.
#if defined(PLATFORM_HAVE_BROWSER_DOOR) && !defined(_WIN32)
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/net_run.h"
#include "net/raw_link.h"
#include "platform/net/host_admission.h"
#include "platform/net/host_doors.h"
#include "platform/net/protocol.h"
#include "platform/net/link_count.h"
#include "platform/net/web_answers.h"
#include "platform/net/web_door.h"

namespace web_fixture {
// Door hands these files to the door it opens, so they must hold what the 200 cases below look
// for: the text "joiner page fixture" at / and files at /index.html and /style.css.
std::span<const platform::net::EmbeddedFile> embeddedFiles();
}

namespace {

using namespace platform::net;
using Clock = std::chrono::steady_clock;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// The door polled on a thread of its own, its events kept; what the test
// asks of the door runs on that thread too.
class Pump {
public:
    // The thread starts while the members are still being initialized. That works because thread_
    // is declared last: by then the mutex, both lists and stop_ exist, and run() may use them at
    // once. Keep it last.
    explicit Pump(Transport& door) : door_(door), thread_([this] { run(); }) {}
    // The thread sees the flag after at most one round of tasks and one poll. Since run() uses the
    // door until the join returns, the door must outlive the pump, which is why the tests declare
    // the pump after it.
    ~Pump() {
        stop_ = true;
        thread_.join();
    }
    // Returns at once, before the task has run. A task that captures the test's locals by
    // reference therefore needs the test to wait for its effect, by a flag or by a message
    // arriving, before those locals go away.
    void onDoor(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // The first event of `kind` from the start that `more` accepts, waiting at most `ms`.
    std::optional<TransportEvent> waitFor(TransportEvent::Kind kind, int ms,
                                          std::function<bool(const TransportEvent&)> more = {}) {
        // Events are copied out and never removed, so a second call for the same kind finds the
        // same event again. To get a later one, `more` has to tell it from the earlier ones.
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            {
                std::lock_guard lock(mutex_);
                for (const TransportEvent& event : events_)
                    if (event.kind == kind && (!more || more(event))) return event;
            }
            // The sleep is outside the locked block, so run() can add events meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return std::nullopt;
    }

private:
    void run() {
        while (!stop_) {
            std::vector<std::function<void()>> tasks;
            {
                // The waiting tasks are taken in one swap and run with the mutex free: a task may
                // then call onDoor() itself without a deadlock, and a slow one does not hold up
                // waitFor().
                std::lock_guard lock(mutex_);
                tasks.swap(tasks_);
            }
            for (auto& task : tasks) task();
            // The poll, which may wait 5 ms, is also made without the mutex. A task queued during
            // it runs on the next round.
            if (auto event = door_.poll(5)) {
                std::lock_guard lock(mutex_);
                events_.push_back(std::move(*event));
            }
        }
    }
    Transport& door_;
    // Guards events_ and tasks_, which the test's thread and the pump's share. The door has no
    // lock here: while a pump runs, calls that send, disconnect or ask about a peer go through
    // onDoor().
    std::mutex mutex_;
    std::vector<TransportEvent> events_;
    std::vector<std::function<void()>> tasks_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// A plain TCP link to the door from a loopback address of the test's choice.
class Plain {
public:
    Plain(std::uint16_t port, const char* from = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    }
    ~Plain() { close(fd_); }
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;

    bool connected() const { return connected_; }
    // The door may close the link before it has taken the whole request, as it can with a head
    // that is too long. MSG_NOSIGNAL turns the SIGPIPE that would end the test program into an
    // error, which is ignored: the answer is what counts.
    void send(const std::string& bytes) { (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // What comes until the door closes the link, or nothing if it is still open after `ms`.
    std::optional<std::string> untilClosed(int ms) {
        std::string got;
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            pollfd wait{fd_, POLLIN, 0};
            // The short wait brings the loop back to its deadline about every 10 ms even when
            // nothing comes.
            if (::poll(&wait, 1, 10) <= 0) continue;
            char buffer[4096];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            // An orderly close (0) and a reset (negative) both count as closed. What came before
            // is returned, perhaps an empty string, and an optional holding an empty string is
            // still true: tests of links that got no answer rely on that.
            if (n <= 0) return got;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return std::nullopt;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

struct Door {
    // The defaults are 60 links in all, 10 from one address and 64 bytes for a joiner's message.
    // Tests that need a limit to bite pass smaller ones.
    explicit Door(std::size_t links = 60, std::size_t perAddress = 10, std::size_t longestMessage = 64) {
        count = std::make_shared<LinkCount>(links, perAddress);
        WebDoorOptions options;
        options.files = web_fixture::embeddedFiles();
        options.names = {"game.example.org"};
        options.longestMessage = longestMessage;
        // A first byte of 9 puts the message on channel 1, anything else, or no bytes, on channel
        // 0: {9, 7} gives 1 and {1, 2, 3} gives 0.
        options.channelOf = [](std::span<const std::uint8_t> bytes) { return bytes.empty() ? 0 : bytes[0] == 9; };
        std::string error;
        door = openWebDoor(0, count, std::move(options), error);
        // ASSERT_TRUE returns from its function and cannot be used in a constructor, so this only
        // records the failure. Each test asserts `door` again before using it.
        EXPECT_TRUE(door) << error;
    }
    std::shared_ptr<LinkCount> count;
    std::unique_ptr<WebDoor> door;
};

// The port belongs to the name the door checks: the right address without a port, or with the next
// port, is answered 403.
std::string hostOf(std::uint16_t port, const char* name = "127.0.0.1") { return std::string(name) + ":" + std::to_string(port); }

// `line` is the method and path without the version. `more` holds whole header lines, each with
// its own \r\n, because the \r\n added after it is the blank line that ends the head. A body is
// appended by the caller.
std::string request(const std::string& line, const std::string& host, const std::string& more = "") {
    return line + " HTTP/1.1\r\nHost: " + host + "\r\n" + more + "\r\n";
}

TEST(WebDoor, AnswersFromMemoryWithNoStoreAndTheRightCodes) {
    Door door;
    ASSERT_TRUE(door.door);
    Pump pump(*door.door);
    const std::uint16_t port = door.door->port();
    const std::string own = hostOf(port);
    struct Case {
        std::string request;
        std::string status;
        std::string has;  // in the answer's head or body
    };
    // The cases change one thing at a time from a good request. "LocalHost" shows that case does
    // not matter in a name, "localhost.example.org" that a matching beginning is not enough. The
    // three for /play go from no upgrade (426), to an upgrade without an Origin (403), to one with
    // another site's Origin (403).
    const Case cases[] = {
        {request("GET /", own), "200", "joiner page fixture"},
        {request("GET /index.html?x=1", own), "200", "Content-Type: text/html; charset=utf-8"},
        {request("GET /style.css", own), "200", "Content-Type: text/css; charset=utf-8"},
        {request("GET /../etc/passwd", own), "404", "not found"},
        {request("GET /missing.js", own), "404", "not found"},
        {request("POST /", own), "405", "Allow: GET"},
        {request("HEAD /", own), "405", "Allow: GET"},
        {request("GET /", hostOf(port, "localhost")), "200", "joiner page fixture"},
        {request("GET /", hostOf(port, "LocalHost")), "200", "joiner page fixture"},
        {request("GET /", hostOf(port, "game.example.org")), "200", "joiner page fixture"},
        {request("GET /", hostOf(port, "localhost.example.org")), "403", "does not answer to that name"},
        {request("GET /", hostOf(port, "example.org")), "403", "does not answer to that name"},
        {request("GET /", "127.0.0.1"), "403", "does not answer to that name"},
        {request("GET /", hostOf(port + 1)), "403", "does not answer to that name"},
        {"GET / HTTP/1.1\r\n\r\n", "403", "does not answer to that name"},
        {request("GET /", own, "Content-Length: 5\r\n") + "hello", "413", "body is not taken"},
        {request("GET /", own, "Transfer-Encoding: chunked\r\n"), "413", "body is not taken"},
        {request("GET /", own, "X-Long: " + std::string(9000, 'a') + "\r\n"), "431", "too long"},
        {"NOT HTTP AT ALL\r\n\r\n", "400", "cannot be read"},
        {request("GET /play", own), "426", "takes a WebSocket"},
        {request("GET /play", own, "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"),
         "403", "own page only"},
        {request("GET /play", own, "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nOrigin: http://evil.example\r\n"),
         "403", "own page only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, 60));
        // A fresh link for each case, since the door closes the link after its answer;
        // untilClosed() gives nothing if it does not.
        Plain link(port);
        ASSERT_TRUE(link.connected());
        link.send(c.request);
        const auto answer = link.untilClosed(3000);
        ASSERT_TRUE(answer) << "the door did not close the link after its answer";
        // "HTTP/1.1 " is 9 characters and the code 3, so the first 12 hold both and leave out the
        // reason phrase.
        EXPECT_EQ(answer->substr(0, 12), "HTTP/1.1 " + c.status);
        EXPECT_NE(answer->find("Cache-Control: no-store"), std::string::npos);
        EXPECT_NE(answer->find(c.has), std::string::npos) << *answer;
    }
}

TEST(WebDoor, WithoutAPageEveryPathIsNotFound) {
    auto count = std::make_shared<LinkCount>(60, 10);
    std::string error;
    // Options left at their defaults hold no files. The Host below is one the door answers to, so
    // the 404 is about the path and not the name.
    auto door = openWebDoor(0, count, {}, error);
    ASSERT_TRUE(door) << error;
    Pump pump(*door);
    Plain link(door->port());
    link.send(request("GET /", hostOf(door->port())));
    const auto answer = link.untilClosed(3000);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->substr(0, 12), "HTTP/1.1 404");
}

TEST(WebDoor, UnfinishedLinksGoAndTheOldestMakesRoomWhenFull) {
    // Room for three links in all and three from one address. The three idle links come from
    // different addresses, so it is the total that is full when the friend comes, not anyone's
    // share.
    Door door(3, 3);
    ASSERT_TRUE(door.door);
    Pump pump(*door.door);
    const std::uint16_t port = door.door->port();
    // Three links that never send a head, from three addresses; then a
    // friend's request, for which the oldest gives way.
    Plain first(port, "127.0.0.2");
    // Gives the door time to take the first link before the others, so that it is beyond doubt the
    // oldest.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Plain second(port, "127.0.0.3");
    Plain third(port, "127.0.0.4");
    // All three must be counted before the friend arrives, or there would still be a free place
    // and nothing would have to give way.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Plain friendly(port, "127.0.0.5");
    friendly.send(request("GET /", hostOf(port)));
    const auto answer = friendly.untilClosed(3000);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->substr(0, 12), "HTTP/1.1 200");
    EXPECT_TRUE(first.untilClosed(100)) << "the oldest unfinished link gave way";
    // The others go on their own, within the unfinished links' time.
    const auto start = Clock::now();
    EXPECT_TRUE(second.untilClosed(3000));
    EXPECT_TRUE(third.untilClosed(3000));
    const double tookMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Both links are timed from one start, taken after they were opened, so each has already used
    // part of its time. The 500 ms are slack for a busy computer.
    EXPECT_LE(tookMs, kUnfinishedTcpMs + 500);
}

TEST(WebDoor, OneAddressesShareIsCountedOverBothDoors) {
    std::string error, note;
    auto doors = openHostDoors(0, 60, 2, {}, error, note);
    ASSERT_TRUE(doors) << error;
    EXPECT_TRUE(doors->browserDoorOpen());
    EXPECT_EQ(note, "");
    Pump pump(*doors);
    Plain one(doors->port(), "127.0.0.6");
    Plain two(doors->port(), "127.0.0.6");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    net_run::RawLink udp("127.0.0.6", doors->port());
    EXPECT_FALSE(udp.connectsWithin(500)) << "two TCP links took the address's share";
    net_run::RawLink elsewhere("127.0.0.7", doors->port());
    // Another address getting in over UDP shows that the refusal above came from the share, not
    // from a UDP door that does not work.
    EXPECT_TRUE(elsewhere.connectsWithin(2000));
}

TEST(WebDoor, APortWhoseTcpSideIsTakenHostsNativeJoinersOnly) {
    // Bound to port 0, the socket gets a free port from the system, and getsockname() tells which.
    // It has to be listening before the doors are opened on that number.
    const int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    socklen_t length = sizeof address;
    getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    const std::uint16_t port = ntohs(address.sin_port);
    std::string error, note;
    // TCP and UDP ports are numbered apart, so the UDP door can still open on a number whose TCP
    // side is taken. The result is a working pair of doors with a note, not an error.
    auto doors = openHostDoors(port, 60, 10, {}, error, note);
    // Closed only after the doors have tried the port; earlier, the TCP side would be free for
    // them.
    close(taken);
    ASSERT_TRUE(doors) << error;
    EXPECT_FALSE(doors->browserDoorOpen());
    EXPECT_EQ(doors->port(), port);
    // A find() of 0 means the note begins with this text. What follows it is left out of the
    // comparison.
    EXPECT_EQ(note.find("cannot listen on TCP port " + std::to_string(port)), 0u) << note;
    EXPECT_NE(note.find("native joiners can"), std::string::npos);
}

// A Beast client on a thread of its own, against the door on the pump's.
struct Client {
    // Never run: the calls made on the stream are the blocking ones, which need the context only
    // to exist. It is declared before `ws`, which is built on it.
    asio::io_context io;
    websocket::stream<asio::ip::tcp::socket> ws{io};
    websocket::response_type answer;

    // The options must be set before the handshake, which is what sends them. Failures throw, as
    // no error code is passed.
    void open(std::uint16_t port, bool offerDeflate = false) {
        asio::ip::tcp::endpoint where(asio::ip::make_address("127.0.0.1"), port);
        ws.next_layer().connect(where);
        if (offerDeflate) {
            websocket::permessage_deflate deflate;
            deflate.client_enable = true;
            ws.set_option(deflate);
        }
        // A browser adds the Origin by itself but Beast's client does not. Without this header,
        // naming the door's own page, the door would answer /play with 403.
        ws.set_option(websocket::stream_base::decorator([port](websocket::request_type& request) {
            request.set(beast::http::field::origin, "http://127.0.0.1:" + std::to_string(port));
        }));
        ws.handshake(answer, hostOf(port), "/play");
        // Beast sends text messages unless told otherwise, and packets are binary.
        ws.binary(true);
    }
};

TEST(WebDoor, AWebSocketCarriesOneBinaryMessageAPacketBothWays) {
    Door door;
    ASSERT_TRUE(door.door);
    Pump pump(*door.door);
    const std::uint16_t port = door.door->port();
    Client client;
    client.open(port, true);
    EXPECT_EQ(client.answer[beast::http::field::cache_control], "no-store");
    EXPECT_EQ(client.answer[beast::http::field::sec_websocket_extensions], "") << "no permessage-deflate";
    const auto connected = pump.waitFor(TransportEvent::Kind::connected, 2000);
    ASSERT_TRUE(connected);
    EXPECT_TRUE(connected->peer & kWebPeerBit);
    EXPECT_EQ(connected->address, htonl(INADDR_LOOPBACK));

    // The lengths differ, 3 and 2 bytes, so that the second packet can be picked out by its size
    // below.
    const std::vector<std::uint8_t> hello{1, 2, 3}, ack{9, 7};
    client.ws.write(asio::buffer(hello));
    client.ws.write(asio::buffer(ack));
    const auto first = pump.waitFor(TransportEvent::Kind::received, 2000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data, hello);
    EXPECT_EQ(first->channel, 0);
    // Without the size test this would return the hello again, since waitFor() starts from the
    // first event each time.
    const auto second =
        pump.waitFor(TransportEvent::Kind::received, 2000, [](const TransportEvent& e) { return e.data.size() == 2; });
    ASSERT_TRUE(second);
    EXPECT_EQ(second->channel, 1) << "the channel is the door's option's";

    // Far longer than the 64 bytes this door takes from a joiner: that limit does not hold for
    // what the host sends.
    const std::vector<std::uint8_t> frame(5000, 42);
    std::atomic<bool> caughtUp = false;
    // The task uses `connected` and `frame` by reference; the read below waits for the frame,
    // which keeps both alive until it is sent.
    pump.onDoor([&] {
        door.door->send(connected->peer, 1, false, frame);
        door.door->flush();
    });
    beast::flat_buffer buffer;
    client.ws.read(buffer);
    EXPECT_TRUE(client.ws.got_binary());
    EXPECT_EQ(buffer.size(), frame.size());
    std::atomic<bool> asked = false;
    // `asked` is set after the answer is stored, so once the loop below sees it, `caughtUp` holds
    // the door's answer and not its initial value.
    pump.onDoor([&] {
        caughtUp = door.door->caughtUp(connected->peer);
        asked = true;
    });
    while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(caughtUp);

    // Let go by the host, the link closes after what was queued.
    pump.onDoor([&] {
        door.door->send(connected->peer, 0, true, hello);
        door.door->disconnect(connected->peer);
    });
    buffer.clear();
    client.ws.read(buffer);
    EXPECT_EQ(buffer.size(), hello.size());
    beast::error_code ec;
    client.ws.read(buffer, ec);
    EXPECT_EQ(ec, websocket::error::closed);
    // Once closed, the link's end is told under no id, as the UDP door tells it.
    EXPECT_TRUE(pump.waitFor(TransportEvent::Kind::disconnected, 2000,
                             [](const TransportEvent& event) { return event.peer == 0; }));
}

TEST(WebDoor, TheDoorPingsAndATooLongMessageEndsTheLink) {
    Door door(60, 10, 64);
    ASSERT_TRUE(door.door);
    Pump pump(*door.door);
    Client client;
    client.open(door.door->port());
    const auto connected = pump.waitFor(TransportEvent::Kind::connected, 2000);
    ASSERT_TRUE(connected);
    // Counted on the reader's thread and read on the test's, hence atomic.
    std::atomic<int> pings = 0;
    // Beast calls this from within a read, so pings are counted, and answered, only while the
    // thread below keeps reading. It is set before that thread starts.
    client.ws.control_callback([&](websocket::frame_type kind, beast::string_view) {
        if (kind == websocket::frame_type::ping) ++pings;
    });
    // The client reads (and so answers pings) on a thread while the test
    // waits; a page never sees pings, so each comes with an empty message.
    std::atomic<int> empties = 0;
    // The loop ends when a read fails, which happens once the door ends the link over the long
    // message. The join at the end of the test depends on it.
    std::thread reader([&] {
        beast::error_code ec;
        while (!ec) {
            beast::flat_buffer buffer;
            client.ws.read(buffer, ec);
            if (!ec && buffer.size() == 0) ++empties;
        }
    });
    const auto start = Clock::now();
    // Ends as soon as two pings and one empty message have come. The 4 seconds are the limit after
    // which the expectations below fail instead of the test hanging.
    while ((pings < 2 || empties < 1) && Clock::now() - start < std::chrono::seconds(4))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(pings, 2) << "a ping a second";
    EXPECT_GE(empties, 1) << "an empty message with a ping, when nothing else went";
    // Starts at -1 because 0 is a possible answer: the loop below waits for any value that is not
    // negative.
    std::atomic<int> silent = -1;
    pump.onDoor([&] { silent = door.door->silentMs(connected->peer); });
    while (silent < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LT(silent, 1500) << "a pong is life";

    // One byte over the 64 this door was opened with.
    const std::vector<std::uint8_t> tooLong(65, 1);
    client.ws.write(asio::buffer(tooLong));
    EXPECT_TRUE(pump.waitFor(TransportEvent::Kind::disconnected, 2000));
    // Checked after the link's end has been told, so a message handed on before it would already
    // be among the events.
    EXPECT_FALSE(pump.waitFor(TransportEvent::Kind::received, 10));
    reader.join();
}

TEST(WebDoor, AcceptedNamesGrowWhileTheDoorRuns) {
    Door door;
    ASSERT_TRUE(door.door);
    const std::uint16_t port = door.door->port();
    // These calls come straight from the test's thread, which is fine here because the pump that
    // takes over the door is started later.
    door.door->acceptName("203.0.113.9:4000");
    door.door->acceptName("Router.Example");
    // A name given with a port keeps it, one without gets the door's own, and letters are made
    // small: "Router.Example" becomes "router.example:" and the port. The name from the options
    // comes first.
    EXPECT_EQ(door.door->acceptedNames(),
              (std::vector<std::string>{"game.example.org:" + std::to_string(port), "203.0.113.9:4000",
                                        "router.example:" + std::to_string(port)}));
    Pump pump(*door.door);
    std::vector<std::string> hosts{"203.0.113.9:4000", hostOf(port, "router.example")};
    // Another of this computer's own addresses, reached through loopback.
    for (std::uint32_t address : ownAddresses())
        if (address != htonl(INADDR_LOOPBACK)) {
            // INET_ADDRSTRLEN has room for the longest dotted address and its ending zero.
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &address, text, sizeof text);
            // These addresses were never given to acceptName(): the door must know them by itself.
            // Only the Host header names them, as Plain still connects to 127.0.0.1.
            hosts.push_back(hostOf(port, text));
        }
    for (const std::string& host : hosts) {
        Plain link(port);
        link.send(request("GET /", host));
        const auto answer = link.untilClosed(3000);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->substr(0, 12), "HTTP/1.1 200") << host;
    }
}

// Seats that count what the host was told.
struct CountedSeats final : Admission::Seats {
    // Goes up with each joiner seated and never down when one leaves, so at the end it is the
    // total over all cases.
    int seatedCount = 0;
    void seated(PeerId, Role) override { ++seatedCount; }
    void unseated(Role, const char*) override {}
    void acknowledged(PeerId, std::uint32_t) override {}
    void playerKey(bool, std::string, std::uint32_t) override {}
};

// A browser joiner is let in, refused and dropped by the same admission as a
// native one: the right code seats it, a wrong one is refused, a packet
// readJoinerPacket refuses ends its link, and five wrong codes from its
// address have even the right one refused.
TEST(WebDoor, AJoinerIsLetInRefusedAndDroppedAsOverUdp) {
    std::string error, note;
    WebDoorOptions options;
    options.longestMessage = 256;
    auto doors = openHostDoors(0, 60, 10, std::move(options), error, note);
    ASSERT_TRUE(doors) << error;
    const std::string code = makeJoinCode();
    CountedSeats seats;
    const auto started = Clock::now();
    // One admission serves all the cases, so its count of wrong codes carries from one to the
    // next. Its clock gives milliseconds since `started`.
    Admission admission(*doors, code, seats,
                        [&] { return std::chrono::duration<double, std::milli>(Clock::now() - started).count(); });
    struct Case {
        std::vector<std::uint8_t> second;  // sent after the hello, when not empty
        bool rightCode;
        std::optional<HostKind> answer;
        bool closedAfter;
        Refusal refusal = Refusal::wrongCode;  // when refused
    };
    const Case cases[] = {
        {{}, true, HostKind::welcome, false},
        {{}, false, HostKind::refused, true},
        {{0xEE, 0, 0, 0, 1}, true, HostKind::welcome, true},
        {{}, false, HostKind::refused, true},
        {{}, false, HostKind::refused, true},
        {{}, false, HostKind::refused, true},
        {{}, false, HostKind::refused, true},
        {{}, true, HostKind::refused, true, Refusal::tooManyTries},
    };
    for (const Case& c : cases) {
        // Tells the loop below that the joiner has finished. The plain variables the joiner writes
        // are read only after the join.
        std::atomic<bool> done = false;
        std::optional<HostPacket> answer;
        std::vector<std::uint8_t> answerBytes;
        bool closed = false;
        // The client's calls block until the host answers, so it needs a thread of its own while
        // this one runs the doors and the admission.
        std::thread joiner([&] {
            Client client;
            client.open(doors->port());
            const auto hello = helloPacket(0, c.rightCode ? code : std::string(kJoinCodeLength, 'A'));
            client.ws.write(asio::buffer(hello));
            beast::flat_buffer buffer;
            beast::error_code ec;
            client.ws.read(buffer, ec);
            if (!ec) {
                const auto* data = static_cast<const std::uint8_t*>(buffer.cdata().data());
                answerBytes.assign(data, data + buffer.size());
            }
            // Sent only after the host's answer has been read, so the bad packet comes from a
            // joiner already seated.
            if (!c.second.empty()) client.ws.write(asio::buffer(c.second), ec);
            // A link the host ends is closed: the next read ends so. One it
            // keeps is told apart by its answer alone (a read would wait on).
            if (c.closedAfter) {
                while (!ec) client.ws.read(buffer, ec);
                // Either a WebSocket close or a bare end of the TCP stream counts as the host
                // ending the link; other errors do not.
                closed = ec == websocket::error::closed || ec == asio::error::eof;
            }
            done = true;
        });
        // The doors and the admission are used on this thread alone. The loop must go on until the
        // joiner is done, because closing a link takes further polls.
        while (!done) {
            if (auto event = doors->poll(5)) admission.handle(*event);
            admission.dropSilentPeers();
        }
        joiner.join();
        answer = readHostPacket(answerBytes);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->kind, *c.answer);
        if (answer->kind == HostKind::refused) {
            EXPECT_EQ(answer->refusal, c.refusal);
        }
        EXPECT_EQ(closed, c.closedAfter);
    }
    // The first and third cases are the two that are welcomed.
    EXPECT_EQ(seats.seatedCount, 2);
}

// A TCP listener on a port the system picks, for as long as it lives.
struct TakenTcpPort {
    // Initialized before the constructor's body runs, which binds it to port 0 and then reads back
    // the number the system chose.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    std::uint16_t port = 0;
    TakenTcpPort() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd, 1);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~TakenTcpPort() { close(fd); }
};

// rally --host itself: its TCP door serves the joiner page on the UDP
// port's number, and a port whose TCP side is taken costs one line
// and leaves the native joiners their door.
TEST(NetworkPlay, TheHostsTcpDoorIsOnItsPortOrSaidToBeShut) {
    {
        net_run::Running host({"--host", "0"}, "3000 close\n");
        const auto hosting = host.hosting();
        ASSERT_TRUE(hosting) << host.finish(5).describe();
        // The host was started with port 0, so the number to connect to is known only from what it
        // reports.
        const auto port = static_cast<std::uint16_t>(std::stoi(hosting->first));
        Plain link(port);
        ASSERT_TRUE(link.connected());
        link.send(request("GET /", hostOf(port)));
        const auto answer = link.untilClosed(3000);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->substr(0, 12), "HTTP/1.1 200");
        // Looks for the markup of the real page, as this host does not serve the fixture's files.
        EXPECT_NE(answer->find("<html lang=\"en\">"), std::string::npos);
        const auto& run = host.finish();
        EXPECT_EQ(run.status, 0) << run.describe();
        EXPECT_EQ(run.standardError, "");
    }
    // Lives to the end of the test, so the TCP side stays taken for as long as the second host
    // runs.
    TakenTcpPort taken;
    const std::string port = std::to_string(taken.port);
    net_run::Running host({"--host", port}, "3000 close\n");
    const auto hosting = host.hosting();
    ASSERT_TRUE(hosting) << host.finish(5).describe();
    EXPECT_EQ(hosting->first, port);
    // Nothing in this test has opened a host door before, so ENet is started here for the raw link
    // to use.
    ASSERT_EQ(enet_initialize(), 0);
    net_run::RawLink native("127.0.0.1", taken.port);
    EXPECT_TRUE(native.connectsWithin(2000));
    const auto& run = host.finish();
    EXPECT_EQ(run.status, 0) << run.describe();
    // rfind() from position 0 matches only at the beginning. The reason after the colon is not
    // compared; the end of the line is checked separately below.
    EXPECT_EQ(run.standardError.rfind("rally: cannot listen on TCP port " + port + ": ", 0), 0u) << run.standardError;
    EXPECT_NE(run.standardError.find("; browsers cannot join, native joiners can\n"), std::string::npos);
}

}  // namespace
#endif

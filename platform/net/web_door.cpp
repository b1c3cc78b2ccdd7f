// The host's TCP door over Boost.Beast (web_door.h). Beast's asynchronous
// calls run on an io_context that only this door's poll drives (poll(), never
// run()), so every handler runs on the host's own thread, inside its calls.
#include "platform/net/web_door.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#endif

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <utility>

#include "platform/net/web_answers.h"
#include "platform/net/web_limits.h"

namespace platform::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;

// A socket that holds more than this for its peer, not taken, is let go: the
// host skips frames for a peer that is not caught up, so only a peer that
// stopped reading gets so far behind.
constexpr std::size_t kLongestBacklog = 4 * 1024 * 1024;
// A link let go by the host closes its WebSocket within this, or is cut.
constexpr double kClosingWithinMs = 2000;
// Handlers run at most in one poll, so that a flood cannot hold the host.
constexpr int kHandlersPerPoll = 1024;
constexpr int kListenBacklog = 128;
// What the kernel holds for a peer unsent before the socket takes no more:
// a frame waits in the queue then and caughtUp says so, so that the host
// skips to its newest frame. Without it the kernel's own buffer, tuned up
// to megabytes, took every frame, and a page on a slow link fell a minute
// behind.
constexpr int kUnsentAtMost = 4096;

std::uint32_t inNetworkOrder(const asio::ip::address& address) {
    return address.is_v4() ? htonl(address.to_v4().to_uint()) : 0;
}

struct Link {
    explicit Link(tcp::socket taken) : socket(std::move(taken)) {}

    tcp::socket socket;  // until the upgrade, which moves it into ws
    std::optional<websocket::stream<tcp::socket>> ws;
    beast::flat_buffer buffer = headBuffer();
    std::optional<HeadParser> parser;
    Answer answer;

    std::uint64_t key = 0;
    std::uint32_t address = 0;
    std::uint32_t local = 0;
    double acceptedMs = 0;
    bool sentSincePing = true;  // whether the host gave it a message since its last ping
    bool finished = false;  // its first WebSocket message came
    bool gone = false;
    PeerId peer = 0;  // once upgraded, until let go
    // What the link waits on, for addWaits.
    bool reading = false;
    bool writing = false;

    double heardMs = 0;
    double pingSentMs = -1e9;
    bool pingInFlight = false;
    int roundTripMs = 0;

    std::deque<std::vector<std::uint8_t>> queue;
    std::size_t queued = 0;
    bool sending = false;
    bool closing = false;  // let go by the host: the queue goes, then the close
    bool letGo = false;    // was a peer the host let go
    double closingSinceMs = 0;

    tcp::socket::native_handle_type descriptor() { return ws ? ws->next_layer().native_handle() : socket.native_handle(); }
    tcp::socket& stream() { return ws ? ws->next_layer() : socket; }
};
using LinkPtr = std::shared_ptr<Link>;

class BeastDoor final : public WebDoor, private LinkCount::Door {
public:
    BeastDoor(std::shared_ptr<LinkCount> count, WebDoorOptions options)
        : count_(std::move(count)), options_(std::move(options)), acceptor_(io_) {}
    ~BeastDoor() override {
        if (counted_) count_->remove(*this);
        ErrorCode ignored;
        acceptor_.close(ignored);
        while (!links_.empty()) close(links_.begin()->second, false);
        io_.restart();
        io_.poll();
    }
    BeastDoor(const BeastDoor&) = delete;
    BeastDoor& operator=(const BeastDoor&) = delete;

    bool listen(std::uint16_t port, std::string& error) {
        ErrorCode ec;
        const tcp::endpoint where(asio::ip::address_v4::any(), port);
        acceptor_.open(where.protocol(), ec);
        if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor_.bind(where, ec);
        if (!ec) acceptor_.listen(kListenBacklog, ec);
        if (ec) {
            error = "cannot listen on TCP port " + std::to_string(port) + ": " + ec.message();
            return false;
        }
        port_ = acceptor_.local_endpoint(ec).port();
        names_ = Authorities(port_);
        for (const std::string& name : options_.names) names_.accept(name);
        count_->add(*this);
        counted_ = true;
        acceptNext();
        return true;
    }

    // Transport
    std::optional<TransportEvent> poll(double timeoutMs) override {
        if (auto event = takeEvent()) return event;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(timeoutMs);
        for (;;) {
            runReady();
            if (auto event = takeEvent()) return event;
            const double left =
                std::chrono::duration<double, std::milli>(until - std::chrono::steady_clock::now()).count();
            if (left <= 0) return std::nullopt;
            std::vector<pollfd> waits;
            addWaits(waits);
            const int ms = static_cast<int>(std::ceil(std::min(left, 100.0)));
#ifdef _WIN32
            WSAPoll(waits.data(), static_cast<ULONG>(waits.size()), ms);
#else
            ::poll(waits.data(), waits.size(), ms);
#endif
        }
    }

    void send(PeerId peer, int, bool, std::span<const std::uint8_t> data) override {
        const LinkPtr link = linkOf(peer);
        if (!link || link->closing) return;
        if (link->queued + data.size() > kLongestBacklog) {
            close(link, true);
            return;
        }
        link->queue.emplace_back(data.begin(), data.end());
        link->queued += data.size();
        link->sentSincePing = true;
        if (!link->sending) sendNext(link);
    }
    void flush() override { runReady(); }
    void disconnect(PeerId peer) override {
        const LinkPtr link = linkOf(peer);
        if (!link) return;
        peers_.erase(peer);
        link->peer = 0;
        link->letGo = true;
        link->closing = true;
        link->closingSinceMs = LinkCount::steadyMs();
        if (!link->sending) closeSocket(link);
    }
    int roundTripMs(PeerId peer) const override {
        const LinkPtr link = linkOf(peer);
        return link ? link->roundTripMs : 0;
    }
    int silentMs(PeerId peer) const override {
        const LinkPtr link = linkOf(peer);
        return link ? static_cast<int>(LinkCount::steadyMs() - link->heardMs) : 0;
    }
    std::uint16_t port() const override { return port_; }
    bool caughtUp(PeerId peer) const override {
        const LinkPtr link = linkOf(peer);
        return !link || (!link->sending && link->queue.empty());
    }

    // WebDoor
    void addWaits(std::vector<pollfd>& waits) const override {
        waits.push_back({acceptor_.native_handle(), POLLIN, 0});
        for (const auto& [key, link] : links_) {
            const short events = static_cast<short>((link->reading ? POLLIN : 0) | (link->writing ? POLLOUT : 0));
            if (events) waits.push_back({link->descriptor(), events, 0});
        }
    }
    void acceptName(std::string_view name) override { names_.accept(name); }
    std::vector<std::string> acceptedNames() const override { return names_.accepted(); }

private:
    // LinkCount::Door
    std::size_t linksHeld() const override { return links_.size(); }
    std::size_t linksFrom(std::uint32_t address) const override {
        std::size_t held = 0;
        for (const auto& [key, link] : links_) held += link->address == address;
        return held;
    }
    std::optional<double> oldestUnfinishedSinceMs() const override {
        const LinkPtr oldest = oldestUnfinished();
        if (!oldest) return std::nullopt;
        return unfinishedSinceMs(*oldest);
    }
    void closeOldestUnfinished() override {
        if (const LinkPtr oldest = oldestUnfinished()) close(oldest, true);
    }

    static double unfinishedSinceMs(const Link& link) { return link.closing ? link.closingSinceMs : link.acceptedMs; }
    LinkPtr oldestUnfinished() const {
        LinkPtr oldest;
        for (const auto& [key, link] : links_)
            if ((!link->finished || link->closing) &&
                (!oldest || unfinishedSinceMs(*link) < unfinishedSinceMs(*oldest)))
                oldest = link;
        return oldest;
    }

    LinkPtr linkOf(PeerId peer) const {
        const auto found = peers_.find(peer);
        return found == peers_.end() ? nullptr : found->second;
    }

    std::optional<TransportEvent> takeEvent() {
        if (events_.empty()) return std::nullopt;
        TransportEvent event = std::move(events_.front());
        events_.pop_front();
        return event;
    }

    void runReady() {
        if (io_.stopped()) io_.restart();
        for (int i = 0; i < kHandlersPerPoll && io_.poll_one() > 0; ++i) {
        }
        keepTime();
    }

    // The door's clock: unfinished links closed, pings sent, and links let go
    // that did not close in time cut.
    void keepTime() {
        const double now = LinkCount::steadyMs();
        std::vector<LinkPtr> late;
        for (const auto& [key, link] : links_) {
            if (link->closing ? now - link->closingSinceMs >= kClosingWithinMs
                              : !link->finished && now - link->acceptedMs >= kUnfinishedTcpMs)
                late.push_back(link);
            else if (link->ws && link->peer && !link->pingInFlight && now - link->pingSentMs >= kWebSocketPingEveryMs) {
                ping(link, now);
                stayInTouch(link);
            }
        }
        for (const LinkPtr& link : late) close(link, true);
    }

    void acceptNext() {
        acceptor_.async_accept([this](ErrorCode ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
            if (!ec) taken(std::move(socket));
            acceptNext();
        });
    }

    void taken(tcp::socket socket) {
        ErrorCode ec;
        const auto remote = socket.remote_endpoint(ec);
        if (ec) return;
        const std::uint32_t address = inNetworkOrder(remote.address());
        if (!count_->makeRoom(address)) {
            socket.close(ec);
            return;
        }
        socket.set_option(tcp::no_delay(true), ec);
#ifdef TCP_NOTSENT_LOWAT
        socket.set_option(asio::detail::socket_option::integer<IPPROTO_TCP, TCP_NOTSENT_LOWAT>(kUnsentAtMost), ec);
#endif
        auto link = std::make_shared<Link>(std::move(socket));
        link->key = nextKey_++;
        link->address = address;
        link->local = inNetworkOrder(link->socket.local_endpoint(ec).address());
        link->acceptedMs = LinkCount::steadyMs();
        link->parser.emplace();
        limitHead(*link->parser);
        links_[link->key] = link;
        link->reading = true;
        http::async_read_header(link->socket, link->buffer, *link->parser,
                                [this, link](ErrorCode ec, std::size_t) { headRead(link, ec); });
    }

    void headRead(const LinkPtr& link, ErrorCode ec) {
        link->reading = false;
        if (link->gone) return;
        if (headTooLong(ec)) {
            answer(link, unreadableRequest(true));
        } else if (ec == http::error::end_of_stream || ec == asio::error::eof ||
                   ec == asio::error::connection_reset) {
            close(link, false);
        } else if (ec) {
            answer(link, unreadableRequest(false));
        } else {
            Verdict verdict = judgeRequest(link->parser->get(), names_, link->local, options_.files);
            if (verdict.upgrade)
                upgrade(link);
            else
                answer(link, std::move(verdict.answer));
        }
    }

    void answer(const LinkPtr& link, Answer answer) {
        link->answer = std::move(answer);
        link->writing = true;
        http::async_write(link->socket, link->answer, [this, link](ErrorCode, std::size_t) {
            link->writing = false;
            if (link->gone) return;
            ErrorCode ignored;
            link->socket.shutdown(tcp::socket::shutdown_send, ignored);
            close(link, false);
        });
    }

    void upgrade(const LinkPtr& link) {
        auto& ws = link->ws.emplace(std::move(link->socket));
        keepToDoorLimits(ws, options_.longestMessage);
        std::weak_ptr<Link> weak = link;
        ws.control_callback([weak](websocket::frame_type kind, beast::string_view) {
            const LinkPtr held = weak.lock();
            if (!held) return;
            const double now = LinkCount::steadyMs();
            held->heardMs = now;
            if (kind == websocket::frame_type::pong && held->pingInFlight)
                held->roundTripMs = static_cast<int>(now - held->pingSentMs);
        });
        link->reading = true;
        link->writing = true;
        ws.async_accept(link->parser->get(), [this, link](ErrorCode ec) {
            link->reading = false;
            link->writing = false;
            if (link->gone) return;
            if (ec) {
                close(link, false);
                return;
            }
            link->parser.reset();
            link->buffer.clear();
            link->peer = kWebPeerBit | nextPeer_++;
            link->heardMs = LinkCount::steadyMs();
            peers_[link->peer] = link;
            TransportEvent event;
            event.kind = TransportEvent::Kind::connected;
            event.peer = link->peer;
            event.address = link->address;
            events_.push_back(std::move(event));
            readNext(link);
        });
    }

    void readNext(const LinkPtr& link) {
        link->reading = true;
        link->ws->async_read(link->buffer, [this, link](ErrorCode ec, std::size_t) {
            link->reading = false;
            if (link->gone) return;
            if (ec || !link->ws->got_binary()) {
                close(link, true);
                return;
            }
            messageRead(link);
            readNext(link);
        });
    }

    void messageRead(const LinkPtr& link) {
        link->heardMs = LinkCount::steadyMs();
        link->finished = true;
        const auto bytes = link->buffer.cdata();
        const auto* data = static_cast<const std::uint8_t*>(bytes.data());
        if (link->peer) {
            TransportEvent event;
            event.kind = TransportEvent::Kind::received;
            event.peer = link->peer;
            event.address = link->address;
            event.data.assign(data, data + bytes.size());
            event.channel = options_.channelOf ? options_.channelOf(event.data) : 0;
            events_.push_back(std::move(event));
        }
        link->buffer.consume(link->buffer.size());
    }

    void sendNext(const LinkPtr& link) {
        link->sending = true;
        link->writing = true;
        link->ws->async_write(asio::buffer(link->queue.front()), [this, link](ErrorCode ec, std::size_t) {
            link->writing = link->pingInFlight;
            link->sending = false;
            if (link->gone) return;
            if (ec) {
                close(link, true);
                return;
            }
            link->queued -= link->queue.front().size();
            link->queue.pop_front();
            if (!link->queue.empty())
                sendNext(link);
            else if (link->closing)
                closeSocket(link);
        });
    }

    void ping(const LinkPtr& link, double now) {
        link->pingInFlight = true;
        link->pingSentMs = now;
        link->writing = true;
        link->ws->async_ping({}, [this, link](ErrorCode ec) {
            link->pingInFlight = false;
            link->writing = link->sending;
            if (link->gone) return;
            if (ec) close(link, true);
        });
    }

    // A page never sees the WebSocket's pings, so a link given nothing since
    // the ping before gets an empty message with this one: on a screen that
    // stands still the page still hears from the host, and takes silence as
    // a lost link. The page reads an empty message as no packet.
    void stayInTouch(const LinkPtr& link) {
        const bool quiet = !link->sentSincePing;
        link->sentSincePing = false;
        if (!quiet || !link->queue.empty() || link->closing) return;
        link->queue.emplace_back();
        if (!link->sending) sendNext(link);
    }

    // The WebSocket's own close, once what was queued has gone.
    void closeSocket(const LinkPtr& link) {
        if (!link->ws || link->pingInFlight) {
            close(link, false);
            return;
        }
        link->writing = true;
        link->ws->async_close(websocket::close_code::normal, [this, link](ErrorCode) {
            link->writing = false;
            if (!link->gone) close(link, false);
        });
    }

    // The link goes at once; a peer the host still holds is told it went.
    // One the host let go is said to have gone under no id, as the UDP door
    // says it once the other end has taken its last word, so that a host
    // that waits for its joiners to take the end knows when they have.
    void close(const LinkPtr& link, bool tell) {
        if (link->gone) return;
        link->gone = true;
        ErrorCode ignored;
        link->stream().close(ignored);
        links_.erase(link->key);
        if (link->peer) peers_.erase(link->peer);
        if ((link->peer && tell) || link->letGo) {
            TransportEvent event;
            event.kind = TransportEvent::Kind::disconnected;
            event.peer = link->peer;
            event.address = link->address;
            events_.push_back(std::move(event));
        }
    }

    std::shared_ptr<LinkCount> count_;
    WebDoorOptions options_;
    asio::io_context io_{1};
    mutable tcp::acceptor acceptor_;
    Authorities names_{0};
    std::uint16_t port_ = 0;
    bool counted_ = false;
    std::map<std::uint64_t, LinkPtr> links_;
    std::map<PeerId, LinkPtr> peers_;
    std::deque<TransportEvent> events_;
    std::uint64_t nextKey_ = 1;
    PeerId nextPeer_ = 1;
};

}  // namespace

std::unique_ptr<WebDoor> openWebDoor(std::uint16_t port, std::shared_ptr<LinkCount> count, WebDoorOptions options,
                                     std::string& error) {
    auto door = std::make_unique<BeastDoor>(std::move(count), std::move(options));
    if (!door->listen(port, error)) return nullptr;
    return door;
}

}  // namespace platform::net

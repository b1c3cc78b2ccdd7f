// What the host's TCP door answers a request head, apart from any socket: the
// page's files from memory (embedded_file.h), 404 for any other path, 405 for
// any other method, the one WebSocket path, and the checks that keep a page
// elsewhere from driving the host through a name of its own (DNS rebinding):
// the Host must be one of the host's own addresses with the port, exactly
// `localhost` with it, or a name the host was told it answers to; an upgrade
// must come with the Origin of the page's own address. Every answer carries
// Cache-Control: no-store, so that a phone never keeps a page of another
// release, and closes the link.
#pragma once

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/embedded_file.h"

namespace platform::net {

inline constexpr std::string_view kWebSocketPath = "/play";
// A request head longer than this gets 431.
inline constexpr std::size_t kLongestRequestHead = 8 * 1024;

// The names (Host values) the door answers to.
class Authorities {
public:
    explicit Authorities(std::uint16_t port);

    // `name` or `name:port`, any case; a name alone is taken with the host's port.
    void accept(std::string_view name);
    // Those given to accept, as they are matched.
    const std::vector<std::string>& accepted() const { return accepted_; }
    // Whether `host` (a request's Host) names this host: `localAddress` (the
    // address the request came to, in network order) or another of the
    // host's IPv4 addresses, `localhost`, or an accepted name, each with the
    // port (alone when the port is 80).
    bool names(std::string_view host, std::uint32_t localAddress) const;

private:
    std::string withPort(std::string_view name) const;
    bool isOwnAddress(std::uint32_t address) const;
    std::uint16_t port_;
    std::vector<std::string> accepted_;
    // The host's addresses, asked of the system at most once a second, so
    // that a flood of requests naming addresses costs no more than others.
    mutable std::vector<std::uint32_t> own_;
    mutable double ownAskedMs_ = -1e9;
};

using RequestHead = boost::beast::http::request<boost::beast::http::empty_body>;
using Answer = boost::beast::http::response<boost::beast::http::string_body>;

struct Verdict {
    bool upgrade = false;  // to a WebSocket; else `answer` is sent and the link closed
    Answer answer;
};

Verdict judgeRequest(const RequestHead& head, const Authorities& names, std::uint32_t localAddress,
                     std::span<const EmbeddedFile> files);
// The answer to a head that could not be read: 431 when it was too long, else 400.
Answer unreadableRequest(bool tooLong);

// The IPv4 addresses of this computer's interfaces, in network order.
std::vector<std::uint32_t> ownAddresses();

}  // namespace platform::net

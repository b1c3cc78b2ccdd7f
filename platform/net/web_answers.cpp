// What the host's TCP door answers a request head (web_answers.h).
#include "platform/net/web_answers.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include <algorithm>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cctype>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/net/addresses.h"

namespace platform::net {
namespace {

namespace http = boost::beast::http;

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

Answer answerOf(http::status status, unsigned version, std::string body, std::string_view type) {
    Answer answer{status, version};
    answer.set(http::field::cache_control, "no-store");
    answer.set(http::field::content_type, boost::beast::string_view(type.data(), type.size()));
    answer.set("X-Content-Type-Options", "nosniff");
    answer.keep_alive(false);
    answer.body() = std::move(body);
    answer.prepare_payload();
    return answer;
}

Answer plainAnswer(http::status status, unsigned version, std::string_view words) {
    return answerOf(status, version, std::string(words) + "\n", "text/plain; charset=utf-8");
}

// The address in `host` before ":port", when it is a dotted IPv4 address.
std::optional<std::uint32_t> addressIn(std::string_view host) {
    const std::string name(host.substr(0, host.rfind(':')));
    in_addr address{};
    if (inet_pton(AF_INET, name.c_str(), &address) != 1) return std::nullopt;
    return address.s_addr;
}

bool hasBody(const RequestHead& head) {
    if (head.has_content_length()) return head[http::field::content_length] != "0";
    return head.chunked();
}

std::string_view pathOf(std::string_view target) { return target.substr(0, target.find_first_of("?#")); }

}  // namespace

Authorities::Authorities(std::uint16_t port) : port_(port) {}

std::string Authorities::withPort(std::string_view name) const {
    return name.find(':') == std::string_view::npos ? std::string(name) + ":" + std::to_string(port_) : std::string(name);
}

void Authorities::accept(std::string_view name) {
    const std::string taken = withPort(lowered(name));
    if (std::find(accepted_.begin(), accepted_.end(), taken) == accepted_.end()) accepted_.push_back(taken);
}

bool Authorities::names(std::string_view host, std::uint32_t localAddress) const {
    // A browser leaves the port out of Host when it is http's own.
    std::string given = lowered(host);
    if (given.find(':') == std::string::npos) {
        if (port_ != 80) return false;
        given += ":80";
    }
    const std::string suffix = ":" + std::to_string(port_);
    if (std::find(accepted_.begin(), accepted_.end(), given) != accepted_.end()) return true;
    if (given.size() <= suffix.size() || given.compare(given.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    if (given == "localhost" + suffix) return true;
    const auto address = addressIn(given);
    if (!address) return false;
    return *address == localAddress || isOwnAddress(*address);
}

bool Authorities::isOwnAddress(std::uint32_t address) const {
    const double now =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (now - ownAskedMs_ >= 1000) {
        own_ = ownAddresses();
        ownAskedMs_ = now;
    }
    return std::find(own_.begin(), own_.end(), address) != own_.end();
}

Verdict judgeRequest(const RequestHead& head, const Authorities& names, std::uint32_t localAddress,
                     std::span<const EmbeddedFile> files) {
    const unsigned version = head.version();
    const auto host = head[http::field::host];
    Verdict verdict;
    if (!names.names(std::string_view(host.data(), host.size()), localAddress)) {
        verdict.answer = plainAnswer(http::status::forbidden, version, "this host does not answer to that name");
        return verdict;
    }
    if (hasBody(head)) {
        verdict.answer = plainAnswer(http::status::payload_too_large, version, "a request body is not taken");
        return verdict;
    }
    if (head.method() != http::verb::get) {
        verdict.answer = plainAnswer(http::status::method_not_allowed, version, "only GET is answered");
        verdict.answer.set(http::field::allow, "GET");
        return verdict;
    }
    const auto target = head.target();
    const std::string_view path = pathOf(std::string_view(target.data(), target.size()));
    if (path == kWebSocketPath) {
        const auto origin = head[http::field::origin];
        if (!boost::beast::websocket::is_upgrade(head)) {
            verdict.answer = plainAnswer(http::status::upgrade_required, version, "this path takes a WebSocket");
            verdict.answer.set(http::field::upgrade, "websocket");
        } else if (lowered(std::string_view(origin.data(), origin.size())) !=
                   "http://" + lowered(std::string_view(host.data(), host.size()))) {
            verdict.answer = plainAnswer(http::status::forbidden, version, "a WebSocket is taken from this host's own page only");
        } else {
            verdict.upgrade = true;
        }
        return verdict;
    }
    const EmbeddedFile* file = findEmbeddedFile(files, path);
    if (!file) {
        verdict.answer = plainAnswer(http::status::not_found, version, "not found");
        return verdict;
    }
    verdict.answer =
        answerOf(http::status::ok, version, std::string(reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size()),
                 file->type);
    return verdict;
}

Answer unreadableRequest(bool tooLong) {
    return tooLong ? plainAnswer(http::status::request_header_fields_too_large, 11, "the request head is too long")
                   : plainAnswer(http::status::bad_request, 11, "the request cannot be read");
}

std::vector<std::uint32_t> ownAddresses() {
    std::vector<std::uint32_t> addresses;
    for (const InterfaceAddress& each : interfacesOfThisComputer()) {
        std::uint32_t address = 0;  // network order, as the bytes are
        std::memcpy(&address, each.address.data(), sizeof address);
        addresses.push_back(address);
    }
    return addresses;
}

}  // namespace platform::net

// Fuzzes what the host's TCP door reads from a peer: the bytes up to the
// first blank line are a request head, read by Beast under the door's limits
// and judged by the door (web_answers.h); the rest are what the peer sends
// once upgraded, read as WebSocket messages under the same limits, each then
// read as a joiner's packet in turn, as the host reads them. No input may
// fail; every answer must carry Cache-Control: no-store and close the link;
// no message may be longer than the door's limit, nor any but a binary one
// be taken.
#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/http/read.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/net/embedded_file.h"
#include "platform/net/protocol.h"
#include "platform/net/web_answers.h"
#include "platform/net/web_limits.h"

namespace {

using namespace platform::net;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

constexpr std::size_t kLongestMessage = 64;
constexpr std::uint16_t kPort = 27960;
// 127.0.0.1 as the door holds an address, in network order.
constexpr std::uint32_t kLocal = 0x0100007F;

const unsigned char kPage[] = "<!doctype html><title>page</title>";
const EmbeddedFile kFiles[] = {{"/index.html", "text/html; charset=utf-8", {kPage, sizeof kPage - 1}}};

void check(bool holds) {
    if (!holds) std::abort();
}

void readMessages(websocket::stream<beast::test::stream>& ws) {
    std::uint32_t sequence = 0;
    for (;;) {
        beast::flat_buffer buffer;
        beast::error_code error;
        ws.read(buffer, error);
        if (error) return;
        check(buffer.size() <= kLongestMessage);
        if (!ws.got_binary()) return;  // the door closes such a link
        const auto* data = static_cast<const std::uint8_t*>(buffer.cdata().data());
        if (!readJoinerPacket(std::span(data, buffer.size()), sequence)) return;  // the joiner is dropped
        ++sequence;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t blank = input.find("\r\n\r\n");
    const std::string_view head = blank == std::string_view::npos ? input : input.substr(0, blank + 4);
    const std::string_view rest = blank == std::string_view::npos ? std::string_view() : input.substr(blank + 4);

    boost::asio::io_context io;
    beast::test::stream server(io), peer(io);
    server.connect(peer);
    server.append(beast::string_view(head.data(), head.size()));
    peer.close();

    Authorities names(kPort);
    names.accept("game.example.org");
    beast::flat_buffer buffer = headBuffer();
    HeadParser parser;
    limitHead(parser);
    beast::error_code error;
    http::read_header(server, buffer, parser, error);
    if (error) {
        const Answer answer = unreadableRequest(headTooLong(error));
        check(answer[http::field::cache_control] == "no-store" && !answer.keep_alive());
        return 0;
    }
    const Verdict verdict = judgeRequest(parser.get(), names, kLocal, kFiles);
    if (!verdict.upgrade) {
        check(verdict.answer[http::field::cache_control] == "no-store" && !verdict.answer.keep_alive());
        return 0;
    }
    // The upgrade, then what the peer sends after it.
    beast::test::stream socket(io), joiner(io);
    socket.connect(joiner);
    websocket::stream<beast::test::stream> ws(std::move(socket));
    keepToDoorLimits(ws, kLongestMessage);
    ws.accept(parser.get(), error);
    if (error) return 0;
    ws.next_layer().append(beast::string_view(rest.data(), rest.size()));
    joiner.close();
    readMessages(ws);
    return 0;
}

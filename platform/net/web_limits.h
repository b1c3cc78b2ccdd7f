// The limits the host's TCP door holds a peer to, on any stream Beast reads
// (a socket in the door, a test stream in the fuzz target): the request head
// read alone, up to kLongestRequestHead, its body never; the WebSocket with
// no permessage-deflate (the frames are compressed already), binary
// messages of at most the longest joiner packet, each sent whole, and the
// upgrade's answer not kept by the browser.
#pragma once

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <cstddef>

#include "platform/net/web_answers.h"

namespace platform::net {

using HeadParser = boost::beast::http::request_parser<boost::beast::http::empty_body>;

// The buffer a head is read into: room for a head one byte too long, so that
// the parser's limit, and not the buffer's, says so.
inline boost::beast::flat_buffer headBuffer() { return boost::beast::flat_buffer(2 * kLongestRequestHead); }

inline void limitHead(HeadParser& parser) { parser.header_limit(kLongestRequestHead); }

// Whether a head that could not be read was too long (431) rather than
// unreadable (400).
inline bool headTooLong(const boost::beast::error_code& error) {
    return error == boost::beast::http::error::header_limit || error == boost::beast::http::error::buffer_overflow;
}

template <class Next>
void keepToDoorLimits(boost::beast::websocket::stream<Next>& ws, std::size_t longestMessage) {
    namespace websocket = boost::beast::websocket;
    websocket::permessage_deflate noDeflate;
    noDeflate.server_enable = false;
    noDeflate.client_enable = false;
    ws.set_option(noDeflate);
    ws.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
        response.set(boost::beast::http::field::cache_control, "no-store");
    }));
    ws.read_message_max(longestMessage);
    ws.auto_fragment(false);
    ws.binary(true);
}

}  // namespace platform::net

// Measures how many wrong join codes a host answers a second: links from
// ever new loopback addresses (127.1.0.1, 127.1.0.2, ...), many at once, each
// finishing ENet's handshake and giving a wrong code, counted by the answer
// that comes back. For docs/performance.md.
//
//     guess_codes PORT SECONDS [LINKS_AT_ONCE [N]]
//
// N (1 to 254, default 1) picks the addresses, 127.N.0.1 on, so that several
// run at once from addresses of their own.
#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace platform::net;

struct Guess {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    Clock::time_point started;
};

std::uint32_t addressNumber = 0;
std::uint32_t addressBlock = 1;

bool start(Guess& guess, std::uint16_t port) {
    ++addressNumber;
    ENetAddress local{};
    local.host = htonl(0x7f000000u + (addressBlock << 16) + addressNumber % 0xfffe + 1);
    guess.host = enet_host_create(&local, 1, kChannels, 0, 0);
    if (!guess.host) return false;
    ENetAddress remote{};
    enet_address_set_host_ip(&remote, "127.0.0.1");
    remote.port = port;
    guess.peer = enet_host_connect(guess.host, &remote, kChannels, 0);
    guess.started = Clock::now();
    return guess.peer != nullptr;
}

void stop(Guess& guess) {
    if (guess.host) enet_host_destroy(guess.host);
    guess = {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || enet_initialize() != 0) {
        std::fprintf(stderr, "usage: guess_codes PORT SECONDS [LINKS_AT_ONCE [N]]\n");
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const double seconds = std::atof(argv[2]);
    const int atOnce = argc > 3 ? std::atoi(argv[3]) : 64;
    if (argc > 4) addressBlock = static_cast<std::uint32_t>(std::atoi(argv[4])) & 0xff;
    std::vector<Guess> guesses(static_cast<std::size_t>(atOnce));
    std::map<std::string, long> answers;
    const auto began = Clock::now();
    const auto until = began + std::chrono::duration<double>(seconds);
    for (Guess& guess : guesses) start(guess, port);
    while (Clock::now() < until) {
        for (Guess& guess : guesses) {
            if (!guess.host) {
                start(guess, port);
                continue;
            }
            ENetEvent event{};
            std::string outcome;
            while (outcome.empty() && enet_host_service(guess.host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) {
                    const auto hello = helloPacket(0, "ZZZZZZZZZ");
                    enet_peer_send(guess.peer, kControlChannel,
                                   enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
                    enet_host_flush(guess.host);
                } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    auto packet = readHostPacket(std::span(event.packet->data, event.packet->dataLength));
                    if (packet && packet->kind == HostKind::refused)
                        outcome = packet->refusal == Refusal::wrongCode      ? "wrong code"
                                  : packet->refusal == Refusal::tooManyTries ? "address blocked"
                                                                             : "no seat";
                    else if (packet && packet->kind == HostKind::welcome)
                        outcome = "welcomed";
                    enet_packet_destroy(event.packet);
                } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    outcome = "dropped";
                }
            }
            if (outcome.empty() && Clock::now() - guess.started > std::chrono::seconds(2)) outcome = "no answer in 2 s";
            if (!outcome.empty()) {
                ++answers[outcome];
                stop(guess);
            }
        }
    }
    const double took = std::chrono::duration<double>(Clock::now() - began).count();
    for (Guess& guess : guesses) stop(guess);
    std::printf("%.1f s, %u addresses\n", took, addressNumber);
    for (const auto& [what, count] : answers) std::printf("  %-18s %8ld  %8.0f a second\n", what.c_str(), count, count / took);
    return 0;
}

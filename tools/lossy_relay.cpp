// A bad path for tools/measure_net.py: the network tests' lossy relay
// (tests/net/lossy_proxy.h) on its own, between one joiner and the host.
//
//     lossy_relay HOST_PORT LOSS DELAY_MS JITTER_MS SEED
//
// prints the port to join on, then, for each line read on standard input, the
// datagrams and bytes relayed and lost so far each way (to the host first);
// it ends when standard input closes.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "net/lossy_proxy.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: lossy_relay HOST_PORT LOSS DELAY_MS JITTER_MS SEED\n");
        return 2;
    }
    net_run::PathFaults faults;
    faults.lossRate = std::atof(argv[2]);
    faults.delayMs = std::atof(argv[3]);
    faults.jitterMs = std::atof(argv[4]);
    faults.seed = static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10));
    try {
        net_run::LossyProxy relay(static_cast<std::uint16_t>(std::atoi(argv[1])), faults);
        std::printf("%u\n", relay.port());
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {
            const auto counts = relay.counts();
            std::printf("%d %d %llu %d %d %llu\n", counts.relayed[0], counts.lost[0],
                        static_cast<unsigned long long>(counts.bytes[0]), counts.relayed[1], counts.lost[1],
                        static_cast<unsigned long long>(counts.bytes[1]));
            std::fflush(stdout);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "lossy_relay: %s\n", failure.what());
        return 1;
    }
    return 0;
}

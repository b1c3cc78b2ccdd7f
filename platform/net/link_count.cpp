// The links of all the host's doors, counted together (link_count.h).
#include "platform/net/link_count.h"

#include <algorithm>
#include <chrono>

namespace platform::net {

LinkCount::LinkCount(std::size_t links, std::size_t fromOneAddress) : links_(links), fromOneAddress_(fromOneAddress) {}

// Only the pointer is kept, so a door must be removed before it is destroyed.
void LinkCount::add(Door& door) { doors_.push_back(&door); }

void LinkCount::remove(Door& door) { std::erase(doors_, &door); }

bool LinkCount::makeRoom(std::uint32_t address) {
    std::size_t held = 0;
    std::size_t fromThere = 0;
    for (const Door* door : doors_) {
        held += door->linksHeld();
        fromThere += door->linksFrom(address);
    }
    // Checked before anything is closed, so an address that holds its share cannot cost another
    // its link.
    if (fromThere >= fromOneAddress_) return false;
    if (held < links_) return true;
    Door* oldest = nullptr;
    double oldestSinceMs = 0;
    for (Door* door : doors_) {
        const auto since = door->oldestUnfinishedSinceMs();
        // The strict comparison leaves a tie with the door added first.
        if (since && (!oldest || *since < oldestSinceMs)) {
            oldest = door;
            oldestSinceMs = *since;
        }
    }
    if (!oldest) return false;
    // One link is closed for one let in, which is enough as long as the count was not above
    // `links_` before.
    oldest->closeOldestUnfinished();
    return true;
}

double LinkCount::steadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform::net

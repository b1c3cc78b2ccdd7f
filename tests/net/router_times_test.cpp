// The times a router helper started as a program of its own takes from its
// command line (router_gateway.h): the host writes them, but a wrong or
// missing number must leave the default, never a wait of no length or of days.
#ifdef PLATFORM_HAVE_ROUTER_DOOR
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/router_gateway.h"

namespace platform::net {
namespace {

TEST(RouterTimes, TheHelpersArgumentsWithinBoundsElseTheDefaults) {
    const RouterTimes defaults;
    struct Case {
        std::vector<std::string> after;  // the arguments after kRouterHelperArgument
        int discoveryMs;
        int leaseSeconds;
    };
    const Case cases[] = {
        {{"2000", "1800"}, 2000, 1800},
        {{"300", "60"}, 300, 60},
        {{}, defaults.discoveryMs, defaults.leaseSeconds},
        {{"500"}, 500, defaults.leaseSeconds},
        {{"99", "59"}, defaults.discoveryMs, defaults.leaseSeconds},
        {{"10001", "86401"}, defaults.discoveryMs, defaults.leaseSeconds},
        {{"2000ms", "-1"}, defaults.discoveryMs, defaults.leaseSeconds},
        {{"", "9999999999999"}, defaults.discoveryMs, defaults.leaseSeconds},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"rally", std::string(kRouterHelperArgument)};
        arguments.insert(arguments.end(), c.after.begin(), c.after.end());
        const RouterTimes times = routerTimesFromArguments(arguments);
        const std::string shown = c.after.empty() ? "(none)" : c.after.front();
        EXPECT_EQ(times.discoveryMs, c.discoveryMs) << shown;
        EXPECT_EQ(times.leaseSeconds, c.leaseSeconds) << shown;
        EXPECT_EQ(times.openingDeadlineMs, defaults.openingDeadlineMs) << shown;
    }
}

}  // namespace
}  // namespace platform::net
#endif

// The network log's file: named by the program's own variable, written whole
// at the end of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/net/net_log.h"
#include "support/portable.h"
#include "support/text_files.h"

namespace platform::net {
namespace {

TEST(NetLog, TheProgramsVariableNamesTheFile) {
    const std::filesystem::path folder = testing_support::makeTemporaryFolder("net_log_test");
    const std::filesystem::path path = folder / "net.log";
    ProgramInfo program;
    program.module = "NETLOGTEST";
    testing_support::setEnvironment("NETLOGTEST_NET_LOG", path.string());
    {
        auto log = NetLog::fromEnvironment(program);
        ASSERT_TRUE(log);
        log->note("frame-sent", 3);
        log->note("key-taken", 4);
        EXPECT_FALSE(std::filesystem::exists(path));  // nothing is written while the run goes on
    }
    const std::string text = testing_support::readWholeFile(path);
    EXPECT_EQ(text.rfind("# network log: clock_ms what number\n", 0), 0u) << text;
    EXPECT_NE(text.find(" frame-sent 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" key-taken 4\n"), std::string::npos) << text;

    ProgramInfo other;
    other.module = "OTHERNETLOGTEST";
    EXPECT_FALSE(NetLog::fromEnvironment(other));
    testing_support::setEnvironment("NETLOGTEST_NET_LOG", "");
    EXPECT_FALSE(NetLog::fromEnvironment(program));
    testing_support::unsetEnvironment("NETLOGTEST_NET_LOG");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::net

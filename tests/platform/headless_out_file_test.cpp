// Which output of a headless run would be the program's own file, on either
// system: by the same name, by another way to the same folder, as another name
// of the same file, and as the name a missing file would be made under.
#include "platform/headless/out_file.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include <gtest/gtest.h>

#include "support/portable.h"

namespace {

namespace fs = std::filesystem;
using platform::headless::outputOverFile;

struct OverCase {
    const char* what;
    // Makes what the case needs under `root`, which holds "work" and "out";
    // gives the out folder and the kept file.
    void (*prepare)(const fs::path& root, fs::path& out, fs::path& kept);
    std::unordered_set<std::string_view> shots;
    const char* file;  // the output's name, or nullptr for none
    const char* shot;  // its shot, "" for the event log
};

void write(const fs::path& path) { std::ofstream(path, std::ios::binary) << "300\r\n"; }

const OverCase kCases[] = {
    {"a shot named after the missing kept file, in its folder",
     [](const fs::path& root, fs::path& out, fs::path& kept) {
         out = root / "work";
         kept = root / "work/delay.txt";
     },
     {"delay", "final"}, "delay.txt", "delay"},
    {"a shot named after the kept file, in its folder by a way round",
     [](const fs::path& root, fs::path& out, fs::path& kept) {
         out = root / "out/../work";
         kept = root / "work/delay.txt";
         write(kept);
     },
     {"delay", "final"}, "delay.txt", "delay"},
    {"a shot named after the kept file, in a folder of its own",
     [](const fs::path& root, fs::path& out, fs::path& kept) {
         out = root / "out";
         kept = root / "work/delay.txt";
         write(kept);
     },
     {"delay", "final"}, nullptr, ""},
    {"the event log another name of the kept file",
     [](const fs::path& root, fs::path& out, fs::path& kept) {
         out = root / "out";
         kept = root / "work/delay.txt";
         write(kept);
         fs::create_hard_link(kept, out / "events.log");
     },
     {"final"}, "events.log", ""},
    {"the last shot's colours where a missing kept file would be",
     [](const fs::path& root, fs::path& out, fs::path& kept) {
         out = root / "out";
         kept = root / "out/final.colours.txt";
     },
     {"final"}, "final.colours.txt", "final"},
    {"a temporary of a shot's picture",
     [](const fs::path& root, fs::path& out, fs::path& kept) {
         out = root / "out";
         kept = root / "out/.x.png.new-123-0";
         write(kept);
     },
     {"x", "final"}, ".x.png.new-123-0", "x"},
    {"a text dump of a shot the script does not take",
     [](const fs::path& root, fs::path& out, fs::path& kept) {
         out = root / "out";
         kept = root / "out/x.txt";
         write(kept);
     },
     {"y", "final"}, nullptr, ""},
};

TEST(HeadlessOutFile, AnOutputThatIsTheKeptFileByAnyPathIsFound) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const fs::path root = testing_support::makeTemporaryFolder("headless-out-file-");
        fs::create_directory(root / "work");
        fs::create_directory(root / "out");
        fs::path out, kept;
        c.prepare(root, out, kept);
        auto over = outputOverFile(out, c.shots, kept);
        if (!c.file) {
            EXPECT_FALSE(over) << over->path;
        } else {
            EXPECT_TRUE(over);
            if (over) {
                EXPECT_EQ(over->path.filename(), fs::path(c.file));
                EXPECT_EQ(over->shot, c.shot);
            }
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
}

}  // namespace

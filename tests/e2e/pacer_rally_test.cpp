// The two programs meet in the delay file: what pacer stores in a folder is
// the delay that rally, started in the same folder, shows in its main menu.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/png_reader.h"
#include "support/scratch_folder.h"
#include "support/screen_text.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `binary` headless on `script` with `work` as its current folder; the
// shots go to `out`. Returns the exit status.
int runHeadlessIn(const std::string& binary, const fs::path& work, const fs::path& out, const std::string& script) {
    fs::create_directories(out);
    const fs::path scriptPath = out / "script.txt";
    std::ofstream(scriptPath) << script;
    testing_support::ChildProgram program(
        {.arguments = {binary},
         .environment = testing_support::environmentFor({"HEADLESS_SCRIPT=" + scriptPath.string(), "HEADLESS_OUT=" + out.string()}),
         .workDirectory = work});
    return program.wait(300);
}

TEST(PacerAndRally, TheStoredDelayIsTheGamesDelay) {
    testing_support::ScratchFolder root("pacer-rally-");
    const fs::path work = root / "work";
    fs::create_directory(work);

    ASSERT_EQ(runHeadlessIn(PACER_BINARY, work, root / "pacer", "10 text 150.5\n10 key Enter\n"), 0);
    ASSERT_EQ(readFile(work / "delay.txt"), "150.5\r\n");

    // Past the intro, the name and the greeting to the main menu; then Escape
    // and the credits' key end the game.
    const std::string game =
        "12000 text Ann\n10 key Enter\n10 key Space\n3000 shot menu\n50 key Escape\n2000 key Space\n";
    ASSERT_EQ(runHeadlessIn(RALLY_BINARY, work, root / "rally", game), 0);
    auto menu = testing_support::readIndexedPng(root / "rally" / "menu.png");
    ASSERT_TRUE(menu);
    // 150.5 is read to the even neighbour, 150.
    EXPECT_EQ(testing_support::cellText(*menu, 20, 1, 11), "Delay: 150 ");
    EXPECT_EQ(readFile(work / "delay.txt"), "150.5\r\n") << "the game only reads the file";
}

}  // namespace

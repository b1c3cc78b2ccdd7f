// The two programs meet in the delay file: what pacer stores in a folder is
// the delay that rally, started in the same folder, shows in its main menu.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/png_reader.h"
#include "support/screen_text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "pacer-rally-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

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
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!std::string(*entry).starts_with("HEADLESS_")) environment.emplace_back(*entry);
    environment.push_back("HEADLESS_SCRIPT=" + scriptPath.string());
    environment.push_back("HEADLESS_OUT=" + out.string());
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = binary;
    char* argv[] = {program.data(), nullptr};
    std::string folder = work.string();

    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(PacerAndRally, TheStoredDelayIsTheGamesDelay) {
    Folder root;
    ASSERT_FALSE(root.path.empty());
    const fs::path work = root.path / "work";
    fs::create_directory(work);

    ASSERT_EQ(runHeadlessIn(PACER_BINARY, work, root.path / "pacer", "10 text 150.5\n10 key Enter\n"), 0);
    ASSERT_EQ(readFile(work / "delay.txt"), "150.5\r\n");

    // Past the intro, the name and the greeting to the main menu; then Escape
    // and the credits' key end the game.
    const std::string game =
        "12000 text Ann\n10 key Enter\n10 key Space\n3000 shot menu\n50 key Escape\n2000 key Space\n";
    ASSERT_EQ(runHeadlessIn(RALLY_BINARY, work, root.path / "rally", game), 0);
    auto menu = testing_support::readIndexedPng(root.path / "rally" / "menu.png");
    ASSERT_TRUE(menu);
    // 150.5 is read to the even neighbour, 150.
    EXPECT_EQ(testing_support::cellText(*menu, 20, 1, 11), "Delay: 150 ");
    EXPECT_EQ(readFile(work / "delay.txt"), "150.5\r\n") << "the game only reads the file";
}

}  // namespace

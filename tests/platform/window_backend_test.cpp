// The window backend run for real on SDL's offscreen video driver (no display
// needed) and its disk audio driver: opening, keys from host events, the keys the
// window keeps, closing, sleeping and recorded sound.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/host_settings/host_settings.h"
#include "platform/host_settings/settings_file.h"
#include "platform/services/platform.h"
#include "platform/system/system.h"
#include "platform/window/window.h"
#include "support/portable.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyEvent;

// Words of no real program, so that none of the window's can come from anywhere else.
constexpr platform::ProgramInfo kProgram{.name = "tabletop", .title = "Tabletop"};

// Drives a real window backend from inside the process and checks what comes out of it: key
// events, the window's title, saved files, lines on stderr and recorded sound. A test opens the
// backend over the fixture's screen, puts host events in SDL's queue with the push helpers, then
// calls polled, idle or sleepUntil, which is when the backend acts on them; results are read only
// after that. Relative paths land in a temporary folder that is the current one for the length of
// the test. A test that opens more than once finishes the earlier backend first.
class WindowBackend : public ::testing::Test {
protected:
    // SDL reads the driver names when it starts video and audio, so they are set before any
    // backend is made. Setting them for each test also undoes a test that chose another driver.
    void SetUp() override {
        testing_support::setEnvironment("SDL_VIDEODRIVER", "offscreen");
        testing_support::setEnvironment("SDL_AUDIODRIVER", "dummy");
        directory = testing_support::makeTemporaryFolder("rally-window-test-");
        previousDirectory = fs::current_path();
        fs::current_path(directory);
    }
    // The backend goes first, while its folder is still there, and the old current folder is
    // restored before the temporary one is deleted, so that the process never stands in a removed
    // folder. The null check covers tests in which opening was meant to fail.
    void TearDown() override {
        if (backend) backend->finish(0);
        backend.reset();
        fs::current_path(previousDirectory);
        fs::remove_all(directory);
    }
    // The software renderer: the OpenGL stack keeps allocations to the end of the
    // process that the leak checker would count against the test.
    platform::Backend& open(platform::WindowOptions options = {.accelerated = false}) {
        // The new backend is fully made before the assignment destroys the one held until now, so
        // for a moment both may exist.
        backend = platform::makeWindowBackend(kProgram, options);
        backend->attach(screen);
        return *backend;
    }

    // SDL copies the event, so casting away const changes nothing for the caller. A result of 1
    // means queued; an event swallowed by a filter gives 0 and would fail here.
    static void push(const SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&event)), 1); }
    // The modifiers travel in the event alone: SDL's own record of held keys is not changed, so
    // Ctrl+F9 is F9 with KMOD_LCTRL in mod.
    static void pushKey(Uint32 type, SDL_Scancode scancode, Uint16 mod = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        event.key.keysym.mod = mod;
        push(event);
    }
    // Both events are queued before the backend looks, so one poll must cope with a whole
    // keystroke.
    static void pressAndRelease(SDL_Scancode scancode, Uint16 mod = 0) {
        pushKey(SDL_KEYDOWN, scancode, mod);
        pushKey(SDL_KEYUP, scancode, mod);
    }
    // The backend does not hand out its window, so it is looked up by id. SDL never uses 0 as an
    // id; the lowest living one from 1 to 15 is returned, which is the right one as long as a
    // single window is open.
    static SDL_Window* window() {
        for (Uint32 id = 1; id < 16; ++id)
            if (SDL_Window* found = SDL_GetWindowFromID(id)) return found;
        return nullptr;
    }
    // Empty when no window is open, so a comparison fails with a readable mismatch instead of a
    // crash.
    static std::string title() { return window() ? SDL_GetWindowTitle(window()) : ""; }
    // A window that keeps its settings in `settings`, which held `file` at start,
    // started with `inForce`, as the command line would have changed `file`.
    platform::Backend& openKeeping(const fs::path& settings, const platform::HostSettings& file,
                                   const platform::HostSettings& inForce) {
        // File values and values in force go in as two separate sets, because a save must write
        // the file's own value for whatever only the command line changed.
        return open({.accelerated = false, .settings = {file, inForce}, .settingsFile = settings});
    }
    // The event holds its text in a fixed array; snprintf cuts longer text to fit and always ends
    // it with a zero.
    static void pushText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
        push(event);
    }
    // Taking empties the backend's list, so a second call returns only what came since the first.
    std::vector<KeyEvent> keysAfterPoll() {
        backend->polled();
        return backend->takeKeyEvents();
    }

    // Declared before the backend, so it is destroyed after it.
    platform::Screen screen;
    std::unique_ptr<platform::Backend> backend;
    fs::path directory, previousDirectory;
};

TEST_F(WindowBackend, WithoutADisplayItSaysWhy) {
    // Replaces the driver from SetUp with a name SDL does not know, so starting video must fail.
    testing_support::setEnvironment("SDL_VIDEODRIVER", "no-such-display");
    try {
        platform::makeWindowBackend(kProgram);
        FAIL() << "a window opened without a display";
    } catch (const platform::BackendUnavailable& e) {
        EXPECT_NE(std::string(e.what()).find("display"), std::string::npos) << e.what();
        // The reason has to fit on one line.
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
}

TEST_F(WindowBackend, MissingDisplayIsNotReplacedByAnInvisibleWindow) {
    // With no driver named, SDL chooses by itself, and without these variables it finds neither an
    // X11 nor a Wayland display. Falling back to a driver that shows nothing would count as a
    // failure here.
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        testing_support::unsetEnvironment(name);
    EXPECT_THROW(platform::makeWindowBackend(kProgram), platform::BackendUnavailable);
}

TEST_F(WindowBackend, HostKeysBecomeGameKeys) {
    open();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    pushKey(SDL_KEYUP, SDL_SCANCODE_UP);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_Q);
    // The host reports a typed letter twice, as a key and as text. Both must merge into one press:
    // two events for Up, one press and one release for Q make the four expected below.
    pushText("q");
    auto events = keysAfterPoll();
    // Released only after the press was taken, so the backend has to remember the key's id from
    // one poll to the next.
    pushKey(SDL_KEYUP, SDL_SCANCODE_Q);
    for (const auto& e : keysAfterPoll()) events.push_back(e);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].code, platform::keys::extended(72));
    EXPECT_TRUE(events[0].pressed);
    EXPECT_FALSE(events[1].pressed);
    EXPECT_EQ(events[2].code, "q");
    EXPECT_TRUE(events[2].pressed);
    EXPECT_EQ(events[3].code, "q");
    EXPECT_FALSE(events[3].pressed);
    // The release comes with no text event, yet it must carry the code and id of its press.
    EXPECT_EQ(events[2].id, events[3].id);
}

TEST_F(WindowBackend, KeysCarryTheTimeTheyWereSeen) {
    open();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    const double before = backend->nowMs();
    backend->sleepUntil(before + 5);  // seen while the program sleeps
    const double after = backend->nowMs();
    backend->sleepUntil(after + 30);  // and taken much later
    const auto events = backend->takeKeyEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_GE(events[0].atMs, before);
    // A stamp made on taking the events would be at least 30 ms later than this bound.
    EXPECT_LE(events[0].atMs, after);
}

TEST_F(WindowBackend, ScreenshotKeySavesTheScreenAndStaysWithTheWindow) {
    open();
    screen.mode = platform::ScreenMode::graphics;
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F12);
    pushKey(SDL_KEYUP, SDL_SCANCODE_F12);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    pushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
    // F12 and Alt+Enter belong to the window: none of the four events may reach the game.
    EXPECT_TRUE(keysAfterPoll().empty());
    EXPECT_TRUE(fs::exists(directory / "tabletop-0001.png"));
}

TEST_F(WindowBackend, TheTitleSaysWhereAScreenshotWentForAMoment) {
    struct Case {
        const char* folder;  // as the command line gives it; "." is the current one
        std::string expectedTitle;
        fs::path expectedFile;
    };
    // Neither shots nor shots/made exists beforehand, so saving has to create both. The number
    // starts at 0001 in each folder, and the title leaves out a folder of ".".
    const Case cases[]{
        {".", "Tabletop (saved tabletop-0001.png)", "tabletop-0001.png"},
        {"shots/made", "Tabletop (saved shots/made/tabletop-0001.png)", "shots/made/tabletop-0001.png"},
    };
    for (const Case& c : cases) {
        open({.accelerated = false, .screenshotFolder = c.folder});
        pressAndRelease(SDL_SCANCODE_F12);
        backend->polled();
        EXPECT_EQ(title(), c.expectedTitle) << c.folder;
        EXPECT_TRUE(fs::exists(directory / c.expectedFile)) << c.folder;
        // Closed before the next case, so that title() cannot find the earlier window.
        backend->finish(0);
        backend.reset();
    }
}

// A window of the picture's shape has no bars: its title carries a notice
// for a moment, unless the settings turn the notices off; what the title
// said before stays either way.
TEST_F(WindowBackend, TheTitleCarriesANoticeWithoutRoomUnlessNoticesAreOff) {
    for (const bool notices : {true, false}) {
        platform::HostSettings settings;
        settings.notices = notices;
        // Scale 2 asks for 640 x 480, the same 4:3 shape as the 320 x 240 picture, which leaves no
        // bars to hold a notice.
        open({.accelerated = false, .settings = {settings, settings}, .scale = 2});
        pressAndRelease(SDL_SCANCODE_F9);
        backend->polled();
        EXPECT_EQ(title(), notices ? "Tabletop (display: smooth)" : "Tabletop");
        // Ctrl+F9 takes the volume down one step of ten, from 100 to 90. Its notice replaces the
        // one about the display at once.
        pressAndRelease(SDL_SCANCODE_F9, KMOD_LCTRL);
        backend->polled();
        EXPECT_EQ(title(), notices ? "Tabletop (sound on, volume 90%)" : "Tabletop");
        pressAndRelease(SDL_SCANCODE_F10, KMOD_LCTRL);
        backend->polled();
        // Muted is a state and not a passing notice, so it shows in both runs and takes the place
        // of the volume notice.
        EXPECT_EQ(title(), "Tabletop (muted)") << "notices " << notices;
        backend->finish(0);
        backend.reset();
    }
}

TEST_F(WindowBackend, AScreenshotThatCannotBeSavedIsOneLineAndANote) {
    // A plain file where a folder is needed makes creating the folder fail whatever rights the
    // test runs with.
    std::ofstream(directory / "a-file") << "";
    open({.accelerated = false, .screenshotFolder = "a-file/shots"});
    testing::internal::CaptureStderr();
    pressAndRelease(SDL_SCANCODE_F12);
    backend->polled();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(title(), "Tabletop (screenshot not saved)");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the prefix.
    EXPECT_EQ(err.rfind("tabletop: screenshot not saved: a-file/shots: ", 0), 0u) << err;
    // The first line break must be the last character, which means exactly one line. Empty text
    // would pass this check alone, as npos equals 0 - 1; the prefix check above rules that out.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

TEST_F(WindowBackend, TheSettingsInForceAreTheWindowsAtStart) {
    // The file asks for mute and fullscreen in both runs below. The second run's values in force
    // do not, and the window has to follow those.
    const platform::HostSettings file{100, true, true, platform::DisplayMode::sharp, true, 640, 480};
    openKeeping(directory / "settings.toml", file,
                {.muted = true, .fullscreen = true, .windowWidth = 640, .windowHeight = 480});
    ASSERT_NE(window(), nullptr);
    EXPECT_NE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(title(), "Tabletop (muted)");
    backend->finish(0);
    backend.reset();

    openKeeping(directory / "settings.toml", file, {.windowWidth = 640, .windowHeight = 480});
    int width = 0, height = 0;
    SDL_GetWindowSize(window(), &width, &height);
    // Fullscreen would give the display's size, so 640 x 480 also shows that the file's fullscreen
    // was not applied.
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // File and run differ here, but a difference alone is no change to save.
    EXPECT_FALSE(fs::exists(directory / "settings.toml")) << "saved without a change";
}

// Started with --volume 80 on a file of volume 30: the window's keys save what
// they changed, and the file's volume with it.
TEST_F(WindowBackend, TheWindowsKeysSaveWhatTheyChangedAndTheFilesOwnValuesBeside) {
    // The config folder does not exist yet; the first save must make it.
    const fs::path settings = directory / "config" / "settings.toml";
    platform::HostSettings file;
    file.volumePercent = 30;
    openKeeping(settings, file, {.volumePercent = 80});
    pressAndRelease(SDL_SCANCODE_F10, KMOD_LCTRL);
    backend->polled();
    platform::HostSettings expected = file;
    expected.muted = true;
    const platform::SettingsHome home{.program = "Tabletop", .place = platform::settingsPlace(settings)};
    // The whole text is compared, not just the settings read back: muted is now true, and the
    // volume is still the file's 30 although the run plays at 80.
    EXPECT_EQ(testing_support::readWholeFile(settings), platform::hostSettingsText(expected, {}, home));

    pressAndRelease(SDL_SCANCODE_F11);
    backend->polled();
    expected.fullscreen = true;
    // Each later key adds one change to expected, so a save that dropped an earlier change would
    // fail as well.
    EXPECT_EQ(platform::readHostSettings(testing_support::readWholeFile(settings), "s").settings, expected);

    pressAndRelease(SDL_SCANCODE_F9);
    backend->polled();
    expected.display = platform::nextDisplayMode(expected.display);
    EXPECT_EQ(platform::readHostSettings(testing_support::readWholeFile(settings), "s").settings, expected);

    // The volume keys move the run's 80, not the file's 30, and keep it.
    pressAndRelease(SDL_SCANCODE_F9, KMOD_LCTRL);
    backend->polled();
    // 80 - 10; counting from the file's 30 would give 20.
    expected.volumePercent = 70;
    EXPECT_EQ(platform::readHostSettings(testing_support::readWholeFile(settings), "s").settings, expected);
    pressAndRelease(SDL_SCANCODE_F11, KMOD_LCTRL);
    pressAndRelease(SDL_SCANCODE_F11, KMOD_LCTRL);
    backend->polled();
    // Two presses in one poll both count: 70 + 10 + 10.
    expected.volumePercent = 90;
    EXPECT_EQ(platform::readHostSettings(testing_support::readWholeFile(settings), "s").settings, expected);
    EXPECT_TRUE(backend->takeKeyEvents().empty());
}

TEST_F(WindowBackend, TheSizeIsSavedOnceAResizeHasEnded) {
    const fs::path settings = directory / "settings.toml";
    openKeeping(settings, {}, {});
    // SDL raises the resize events itself, so nothing is pushed. Two sizes in a row imitate a
    // drag, of which only the last may be saved.
    SDL_SetWindowSize(window(), 700, 500);
    SDL_SetWindowSize(window(), 800, 600);
    backend->sleepUntil(backend->nowMs() + 50);
    EXPECT_FALSE(fs::exists(settings)) << "saved while the resize may go on";
    // 50 ms after the resize was too early to save; some 550 ms after it, the resize must count as
    // ended.
    backend->sleepUntil(backend->nowMs() + 500);
    backend->idle();
    auto read = platform::readHostSettings(testing_support::readWholeFile(settings), "s");
    EXPECT_EQ(read.settings.windowWidth, 800);
    EXPECT_EQ(read.settings.windowHeight, 600);

    // A key loop that only polls, as a menu does, saves it too.
    SDL_SetWindowSize(window(), 720, 540);
    // No sleep and no idle call here: polled has to notice by itself that the resize has ended.
    for (const double until = backend->nowMs() + 600; backend->nowMs() < until;) backend->polled();
    read = platform::readHostSettings(testing_support::readWholeFile(settings), "s");
    EXPECT_EQ(read.settings.windowWidth, 720);
    EXPECT_EQ(read.settings.windowHeight, 540);

    // Fullscreen takes the size of the display, which is not the window's own.
    pressAndRelease(SDL_SCANCODE_F11);
    backend->polled();
    // A size set during fullscreen must not replace the window's own, so the width read below
    // stays 720.
    SDL_SetWindowSize(window(), 900, 675);
    backend->sleepUntil(backend->nowMs() + 600);
    backend->idle();
    read = platform::readHostSettings(testing_support::readWholeFile(settings), "s");
    // Shows that the file was written again after F11, so the width below does not come from an
    // old save.
    EXPECT_TRUE(read.settings.fullscreen);
    EXPECT_EQ(read.settings.windowWidth, 720);
}

TEST_F(WindowBackend, ASettingsFileThatCannotBeSavedIsOneLineAndTheGameGoesOn) {
    std::ofstream(directory / "a-file") << "";
    // The settings path runs through a plain file, so neither its folder nor the file can be made.
    openKeeping(directory / "a-file" / "settings.toml", {}, {});
    testing::internal::CaptureStderr();
    pressAndRelease(SDL_SCANCODE_F10, KMOD_LCTRL);
    backend->polled();
    const std::string err = testing::internal::GetCapturedStderr();
    // The mute takes effect even though it could not be saved.
    EXPECT_EQ(title(), "Tabletop (muted)");
    EXPECT_EQ(err.rfind("tabletop: settings not saved: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_NO_THROW(backend->sleepUntil(backend->nowMs() + 5));
}

// A file that did not parse: the first change keeps it aside, says where once
// (a line on stderr and a notice), and the changes after it are saved.
TEST_F(WindowBackend, ASettingsFileNotReadWholeIsKeptAsideAndThePlayerToldOnce) {
    const fs::path settings = directory / "settings.toml";
    // The second line's value is no TOML boolean, so the file does not parse, although its first
    // line would.
    const std::string bytes = "volume = 30\nmute = tru\n";
    std::ofstream(settings, std::ios::binary) << bytes;
    const platform::HostSettingsRead read = platform::loadHostSettings(settings);
    // What loading found is passed on with the settings; from it the backend knows that the file
    // on disk must be kept before it is replaced.
    open({.accelerated = false, .settings = read.run(), .settingsFile = settings, .settingsFound = read.found});
    testing::internal::CaptureStderr();
    pressAndRelease(SDL_SCANCODE_F10, KMOD_LCTRL);
    backend->polled();
    // A second change, by which time the file has been replaced by a good one: it must bring
    // neither another copy nor another message.
    pressAndRelease(SDL_SCANCODE_F9);
    backend->polled();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing_support::readWholeFile(directory / "settings.toml.bad"), bytes);
    EXPECT_FALSE(fs::exists(directory / "settings.toml.bad-2"));
    // Comparing all of stderr, not just its start, proves that the message came once.
    EXPECT_EQ(err, "tabletop: the settings file was not read whole: kept aside, unchanged, as " +
                       platform::pathForMessage(directory / "settings.toml.bad") + "\n");
    const auto now = platform::loadHostSettings(settings);
    EXPECT_TRUE(now.settings.muted);
    EXPECT_EQ(now.settings.display, platform::nextDisplayMode(platform::DisplayMode::sharp));
}

TEST_F(WindowBackend, ClosingTheWindowEndsTheProgramWithStatusZero) {
    open();
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);  // taken by the window, never queued
    try {
        // The end arrives as an exception out of whichever backend call notices the close, here a
        // sleep.
        backend->sleepUntil(backend->nowMs() + 50);
        FAIL() << "the program went on after the window was closed";
    } catch (const platform::ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    // The end is remembered: a later call throws again instead of carrying on without a window.
    EXPECT_THROW(backend->polled(), platform::ProgramEnd);
}

TEST_F(WindowBackend, QuitRequestEndsTheProgramToo) {
    open();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // Unlike the close above, this event does pass through the queue, and idle must act on it too.
    EXPECT_THROW(backend->idle(), platform::ProgramEnd);
}

TEST_F(WindowBackend, SleepsReachTheirDeadline) {
    // The deadline must hold both with a window to serve and without one.
    for (bool video : {true, false}) {
        auto& b = open({.video = video, .accelerated = false});
        for (double ms : {0.5, 3.0, 12.0}) {
            const double deadline = b.nowMs() + ms;
            b.sleepUntil(deadline);
            EXPECT_GE(b.nowMs(), deadline) << ms << " ms, video " << video;
        }
        const double before = b.nowMs();
        b.sleepUntil(before - 100);  // a deadline already passed
        b.idle();
        b.polled();
        EXPECT_GE(b.nowMs(), before);
        EXPECT_TRUE(b.takeKeyEvents().empty());
        // TearDown finishes the last backend again, so finish has to bear a second call.
        backend->finish(0);
    }
}

TEST_F(WindowBackend, TimeOfDayIsLocalTime) {
    auto& b = open({.video = false, .audio = false});
    const std::time_t now = std::time(nullptr);
    const std::tm local = platform::localTime(now);
    // 01:02:03 gives 3600 + 120 + 3 = 3723. Read at 23:59:59 this is 86399 while the backend, a
    // second later, may say 0; the check below therefore also accepts a difference above 86000.
    const double expected = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    const double seconds = b.secondsSinceMidnight();
    EXPECT_GE(seconds, 0);
    EXPECT_LT(seconds, 86400);
    // Around midnight the two readings may fall on either side of it.
    EXPECT_TRUE(std::fabs(seconds - expected) < 3 || std::fabs(seconds - expected) > 86000)
        << seconds << " against " << expected;
}

// The disk driver writes what a sound card would play, as the program clock
// runs: 48 kHz mono 16-bit samples.
TEST_F(WindowBackend, TonesReachTheSoundDevice) {
    const fs::path recording = directory / "sound.raw";
    // Both variables must be set before open, as the audio driver reads them when it starts.
    testing_support::setEnvironment("SDL_AUDIODRIVER", "disk");
    testing_support::setEnvironment("SDL_DISKAUDIOFILE", recording.string());
    auto& b = open({.video = false});
    // A tone of 300 ms at 1000 Hz, starting 50 ms from now. The 600 ms sleep covers its end at 350
    // ms and leaves time to write it out.
    b.sound(b.nowMs() + 50, 300, 1000);
    b.sleepUntil(b.nowMs() + 600);
    // Ends the recording before the file is read.
    b.finish(0);

    std::ifstream in(recording, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    // 19200 samples, or 400 ms: more than the 350 ms up to the tone's end.
    ASSERT_GT(samples.size(), 48000u * 400 / 1000);
    int loudest = 0;
    // These starting values make a silent recording fail the length check below, since last stays
    // 0 and first stays at the end.
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int level = std::abs(static_cast<int>(samples[i]));
        loudest = std::max(loudest, level);
        // Levels up to 1000 count as silence, so first and last frame the audible tone.
        if (level > 1000) first = std::min(first, i), last = i;
    }
    // The peak must lie above 2048 and at most at 8192, a quarter of full scale.
    EXPECT_LE(loudest, 32768 / 4);
    EXPECT_GT(loudest, 32768 / 16);
    ASSERT_GT(last, first + 48000 / 10) << "no tone of 300 ms in the recording";
    // Pitch over the tone's middle, away from its ramps, first crossing to last.
    const std::size_t margin = (last - first) / 10;
    // For a tone of 14400 samples the margin is 1440 at each end, leaving 11520, or 240 ms. The
    // margin also keeps i - 1 from going below zero.
    std::vector<std::size_t> crossings;
    for (std::size_t i = first + margin; i < last - margin; ++i)
        if ((samples[i] < 0) != (samples[i - 1] < 0)) crossings.push_back(i);
    // A 1000 Hz tone changes sign twice a cycle, about 480 times in 240 ms; far fewer would make
    // the pitch meaningless.
    ASSERT_GT(crossings.size(), 100u);
    const double seconds = static_cast<double>(crossings.back() - crossings.front()) / 48000;
    // N crossings enclose N - 1 half cycles: 481 crossings over 0.24 s are 240 cycles, hence 1000
    // Hz. One percent either way is allowed.
    EXPECT_NEAR((static_cast<double>(crossings.size()) - 1) / 2 / seconds, 1000, 10);
}

}  // namespace

// The window backend (see window.h). Everything here runs on the game's thread:
// the window, the event pump, the keys, the clock and sleeping. Drawing happens
// on the presenter's thread and sound on SDL's audio thread.
//
// The game never asks to present: every call that may wait (sleepUntil, idle,
// a polled that naps) hands the presenter a copy of the screen when its version
// has moved on, and pumps the window's events, so that the picture and the keys
// keep flowing however the game spends its time. A poll between the busy parts
// of a paced frame costs the frame next to nothing: it pumps only when the
// display connection has something, and leaves the picture to the frame's
// pacing sleep.
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/forms/message_text.h"
#include "platform/host_settings/settings_file.h"
#include "platform/output/picture.h"
#include "platform/pacing/time_of_day.h"
#include "platform/pacing/wait_policy.h"
#include "platform/system/signal_watch.h"
#include "platform/system/system.h"
#include "platform/window/audio.h"
#include "platform/window/away.h"
#include "platform/window/clock.h"
#include "platform/window/display.h"
#include "platform/window/event_source.h"
#include "platform/window/fullscreen.h"
#include "platform/window/gamepads.h"
#include "platform/window/keymap.h"
#include "platform/window/notice.h"
#include "platform/window/pointer.h"
#include "platform/window/presenter.h"
#include "platform/window/screenshot.h"
#include "platform/window/title.h"
#include "platform/window/x_window_watch.h"

namespace platform {

namespace {

constexpr double kDefaultRefreshHz = 60.0;
// sleepUntil waits for events up to this close to its deadline, then sleeps the
// rest precisely (event waits only count whole milliseconds).
constexpr double kPreciseTailMs = 5.0;
// A key loop spinning (wait_policy.h) naps until a key comes or this long passes.
constexpr int kSpinNapMs = 10;
// idle() returns after this long without a key, so that a held key's repeat and
// the picture keep going.
constexpr double kIdleMs = 10.0;
// A key loop that is busy between its polls (a match's frame, which sleeps
// right after) hands its picture over at its next wait; one that never waits
// hands it over once it is this old, and pumps at least as often.
constexpr double kBusyPictureMs = 8.0;

// While the player is away, the event wait wakes this often to look again.
constexpr int kAwayWaitMs = 100;
// A resize has ended once no resize event came for this long; only then is the
// window's size saved, rather than at every step of a drag.
constexpr double kResizeSettleMs = 500.0;
// How long the title says where a screenshot went.
constexpr Uint64 kScreenshotNoteMs = 2000;

// The home folder, which a screenshot's notice shortens to "~".
#ifdef _WIN32
constexpr const char* kHomeVariable = "USERPROFILE";
#else
constexpr const char* kHomeVariable = "HOME";
#endif

// `path` (UTF-8) from the root, or as it is when that cannot be had.
std::string absoluteUtf8(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path whole = std::filesystem::absolute(pathOfUtf8(path), failed);
    if (failed) return path;
    const std::u8string text = whole.lexically_normal().u8string();
    return std::string(text.begin(), text.end());
}

bool isPointerEvent(Uint32 type) {
    switch (type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_MULTIGESTURE:
        case SDL_DOLLARGESTURE:
            return true;
        default:
            return false;
    }
}

// The run's keeper of its settings file, when the options name one.
std::optional<SettingsFileKeeper> settingsFileOf(const WindowOptions& options, const ProgramInfo& program) {
    if (!options.settingsFile) return std::nullopt;
    return SettingsFileKeeper(*options.settingsFile, options.settingsFound, std::string(program.title));
}

bool needsRepaint(Uint8 windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            return true;
        default:
            return false;
    }
}

class WindowBackend final : public Backend {
public:
    WindowBackend(const ProgramInfo& program, const WindowOptions& options);
    ~WindowBackend() override { shutDown(); }

    void attach(const Screen& screen) override { screen_ = &screen; }
    double nowMs() override { return clock_.nowMs(); }
    void sleepUntil(double deadlineMs) override;
    void polled() override;
    void idle() override;
    std::vector<KeyEvent> takeKeyEvents() override;
    void sound(double startMs, double durationMs, double frequencyHz) override;
    double secondsSinceMidnight() override { return localSecondsSinceMidnight(); }
    void showNote(const std::string& note) override {
        networkNote_ = note;
        showTitle();
    }
    // The title says the network's own changes already, in its note.
    void notify(const std::string& text) override { showNotice(text, false); }
    void finish(int status) override {
        XWindowWatch::ending(status);
        shutDown();
    }

private:
    void openWindow();
    void startWindowVideo();
    Size openingSize() const;
    static SDL_Window* createWindow(const std::string& title, Size size, Uint32 extraFlags);
    double refreshMs() const;
    void takeOpenedWindow();
    static int SDLCALL filterEvent(void* self, SDL_Event* event);
    int filter(const SDL_Event& event);
    void pumpEvents();
    void waitForEvents(int timeoutMs);
    void sleepWithEvents(double deadlineMs);
    void handle(const SDL_Event& event);
    void onKeyDown(const SDL_KeyboardEvent& key);
    void toggleFullscreen();
    void nextDisplay();
    void toggleMute();
    void changeVolume(WindowKey key);
    std::string soundNotice() const;
    double soundLevel() const {
        return settings_.inForce.muted ? 0.0 : settings_.inForce.volumePercent / 100.0;
    }
    // The player changed `which` in the window: the settings file takes it, and
    // is saved (a failure is one line on standard error, and the game goes on).
    void remember(HostSetting which);
    void tellSettingsKeptAside(const std::filesystem::path& aside);
    Size windowSize() const;
    // Saves the window's size once a resize has ended (or at once with `now`),
    // unless the window is fullscreen, whose size is the display's.
    void saveSizeWhenSettled(bool now = false);
    void holdWhileAway();
    void showTitle();
    void saveScreenshot();
    void endScreenshotNote();
    // Shows `text` for a moment (notice.h); `intoTitle` when, for want of room,
    // the title should carry it, which is not needed for what the title says
    // already.
    void showNotice(const std::string& text, bool intoTitle = true);
    bool noticeHasRoom() const;
    void endNotice();
    void handNoticeOver();
    void publish();
    void throwIfClosed() const;
    void shutDown();

    SignalWatch signals_;
    const std::string programName_;  // the start of its messages and its screenshots' names
    const std::string programTitle_;
    const std::string windowClass_;
    const ProgramIcon icon_;
    const std::string screenshotFolder_;
    WindowOptions options_;
    MonotonicClock clock_;
    const Screen* screen_ = nullptr;
    std::uint64_t publishedVersion_ = 0;
    bool published_ = false;
    WaitPolicy waits_{kBusyPictureMs};
    double pumpedAtMs_ = 0;  // when SDL's events were last pumped

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<XWindowWatch> xWatch_;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<EventSource> events_;
    std::unique_ptr<AudioOutput> audio_;
    KeyTranslator keys_;
    std::vector<KeyEvent> keyEvents_;  // translated, not yet taken
    std::atomic<bool> closeRequested_{false};
    std::unique_ptr<Gamepads> pads_;
    std::unique_ptr<Fullscreen> fullscreen_;
    PointerHider pointer_;
    AwayWatch away_;
    bool paused_ = false;
    RunSettings settings_;
    std::optional<SettingsFileKeeper> settingsFile_;
    bool resizePending_ = false;
    double resizedAtMs_ = 0;  // when the last resize event came
    std::string screenshotNote_;  // in the title until screenshotNoteEnd_
    Uint64 screenshotNoteEnd_ = 0;
    std::string networkNote_;  // a piece above the backend's (who plays over the network)
    std::string notice_;       // shown until noticeEnd_; empty for none
    bool noticeIntoTitle_ = false;
    std::string noticeInTitle_;  // the notice, while the title carries it
    Uint64 noticeEnd_ = 0;
};

WindowBackend::WindowBackend(const ProgramInfo& program, const WindowOptions& options)
    : programName_(program.name),
      programTitle_(program.title),
      windowClass_(program.windowClass),
      icon_(program.icon),
      screenshotFolder_(options.screenshotFolder),
      options_(options),
      away_(options.settings.inForce.pauseWhenAway),
      settings_(options.settings),
      settingsFile_(settingsFileOf(options, program)) {
    // SDL would turn SIGINT and SIGTERM into a close of the window, which ends
    // with status 0; signals_ ends with 128 + the signal instead.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (options_.video) openWindow();
    if (options_.audio) audio_ = std::make_unique<AudioOutput>(clock_);
    if (audio_) audio_->setLevel(soundLevel());
}

void WindowBackend::openWindow() {
    startWindowVideo();
    const Size size = openingSize();
    const std::string title = windowTitle(programTitle_, {.muted = settings_.inForce.muted});
    // One that OpenGL may draw on where it may be used, else a plain one.
    if (options_.accelerated && mayDrawWithGraphicsCard()) window_ = createWindow(title, size, SDL_WINDOW_OPENGL);
    const bool openGl = window_ != nullptr;
    if (!window_) window_ = createWindow(title, size, 0);
    if (!window_) {
        const std::string cause = SDL_GetError();
        shutDown();
        throw BackendUnavailable("cannot open the window: " + cause);
    }
    setWindowIcon(window_, icon_);
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight * 6 / 5);
    xWatch_ = std::make_unique<XWindowWatch>(window_, programName_);
    presenter_ = std::make_unique<Presenter>(window_, openGl, refreshMs(), programName_, settings_.inForce.display);
    pads_ = std::make_unique<Gamepads>();
    fullscreen_ = std::make_unique<Fullscreen>(window_, programName_);
    events_ = std::make_unique<EventSource>(window_);
    SDL_StartTextInput();
    takeOpenedWindow();
}

void WindowBackend::startWindowVideo() {
    // (SDL's X11 driver makes its display connection safe for the presenter's
    // thread to draw while this one pumps events.)
    // The software renderer then draws into the window's own framebuffer rather
    // than into a hidden second renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Docks and the desktop entry's StartupWMClass match the window by this
    // name; SDL would otherwise name it after the program file.
    if (!windowClass_.empty()) {
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", windowClass_.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass_.c_str(), 0);
    }
    try {
        startVideo();
    } catch (const BackendUnavailable&) {
        SDL_Quit();  // what a failed start left behind (hints, events)
        throw;
    }
    videoStarted_ = true;
    SDL_SetEventFilter(&WindowBackend::filterEvent, this);
}

// --scale first, then the size the settings file keeps, then the default.
Size WindowBackend::openingSize() const {
    SDL_DisplayMode desktop{};
    Size desktopSize;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) desktopSize = {desktop.w, desktop.h};
    if (options_.scale > 0 || settings_.inForce.windowWidth <= 0 || settings_.inForce.windowHeight <= 0) {
        int fitted = 0;
        const Size size = scaledWindowSize(options_.scale, desktopSize, fitted);
        if (fitted != options_.scale)
            std::fprintf(stderr, "%s: --scale %d does not fit on the display: %d instead\n", programName_.c_str(),
                         options_.scale, fitted);
        return size;
    }
    Size size{settings_.inForce.windowWidth, settings_.inForce.windowHeight};
    // A size kept on a larger display still fits on this one.
    if (desktopSize.width > 0) size.width = std::min(size.width, desktopSize.width);
    if (desktopSize.height > 0) size.height = std::min(size.height, desktopSize.height);
    return size;
}

// The window, centred and resizable; `extraFlags` SDL_WINDOW_OPENGL for one
// that OpenGL may draw on. Nothing when SDL cannot make it.
SDL_Window* WindowBackend::createWindow(const std::string& title, Size size, Uint32 extraFlags) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | extraFlags);
}

// How long a refresh of the window's display lasts.
double WindowBackend::refreshMs() const {
    double refreshHz = kDefaultRefreshHz;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate > 0)
        refreshHz = mode.refresh_rate;
    return 1000.0 / refreshHz;
}

// From here on a resize compares with the size the window opened at, and the
// window is fullscreen when the settings say so and the display lets it.
void WindowBackend::takeOpenedWindow() {
    const Size opened = windowSize();
    settings_.inForce.windowWidth = opened.width;
    settings_.inForce.windowHeight = opened.height;
    if (settings_.inForce.fullscreen) {
        fullscreen_->toggle();
        settings_.inForce.fullscreen = fullscreen_->isOn();
    }
}

void WindowBackend::shutDown() {
    presenter_.reset();  // its thread holds the renderer: first to go
    audio_.reset();
    pads_.reset();
    if (xWatch_) xWatch_->beforeDestroy();
    if (window_) SDL_DestroyWindow(window_);
    if (xWatch_) xWatch_->settle();
    xWatch_.reset();
    window_ = nullptr;
    if (videoStarted_) {
        SDL_SetEventFilter(nullptr, nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
    videoStarted_ = false;
}

// Runs on whichever thread queues an event; for window events that is this
// one, in the pump. Window and pointer events never reach the queue, and so never
// reach the renderer's own watch, which would act on the renderer from here.
int SDLCALL WindowBackend::filterEvent(void* self, SDL_Event* event) {
    return static_cast<WindowBackend*>(self)->filter(*event);
}

int WindowBackend::filter(const SDL_Event& event) {
    if (event.type == SDL_SYSWMEVENT) {
        if (xWatch_ && xWatch_->tellsDestroyed(event)) closeRequested_ = true;
        return 0;
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) away_.focusGained();
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) away_.focusLost();
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) away_.minimised();
        if (event.window.event == SDL_WINDOWEVENT_RESTORED) away_.restored();
        if (needsRepaint(event.window.event) && presenter_) presenter_->repaint();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !(fullscreen_ && fullscreen_->isOn())) {
            resizePending_ = true;
            resizedAtMs_ = clock_.nowMs();
        }
        return 0;
    }
    if (event.type == SDL_MOUSEMOTION) pointer_.moved(SDL_GetTicks64());
    if (isPointerEvent(event.type)) return 0;
    if (event.type == SDL_QUIT) closeRequested_ = true;
    return 1;
}

void WindowBackend::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    pumpedAtMs_ = clock_.nowMs();
    keys_.endOfBatch();
    // Stamped as they come, so that a release seen while the program is busy
    // ends the key's repeat at the right time.
    const double now = clock_.nowMs();
    for (KeyEvent& key : keys_.takeEvents()) {
        key.atMs = now;
        keyEvents_.push_back(std::move(key));
    }
    if (pads_) {
        for (KeyEvent& key : pads_->takeEvents()) {
            key.atMs = now;
            keyEvents_.push_back(std::move(key));
        }
    }
    if (fullscreen_) pointer_.update(SDL_GetTicks64(), fullscreen_->isOn());
    endScreenshotNote();
    endNotice();
    if (away_.away() && !closeRequested_) holdWhileAway();
}

// The program clock and the sound stand still until the player is back; the
// picture is still drawn again when uncovered.
void WindowBackend::holdWhileAway() {
    clock_.standStill();
    if (audio_) audio_->standStill();
    paused_ = true;
    showTitle();
    SDL_Event event;
    while (away_.away()) {
        throwIfClosed();  // a close, a signal or the window gone end a pause too
        if (SDL_WaitEventTimeout(&event, kAwayWaitMs)) handle(event);
        while (SDL_PollEvent(&event)) handle(event);
        keys_.endOfBatch();
        endNotice();
    }
    paused_ = false;
    showTitle();
    if (audio_) audio_->goOn();
    clock_.goOn();
}

void WindowBackend::showTitle() {
    if (!window_) return;
    const TitleNotes notes{.paused = paused_,
                           .muted = settings_.inForce.muted,
                           .network = networkNote_,
                           .screenshot = screenshotNote_,
                           .notice = noticeInTitle_};
    SDL_SetWindowTitle(window_, windowTitle(programTitle_, notes).c_str());
}

// Returns when an event comes or after `timeoutMs`.
void WindowBackend::waitForEvents(int timeoutMs) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::max(1, timeoutMs))) handle(event);
    pumpEvents();
}

void WindowBackend::handle(const SDL_Event& event) {
    if (pads_ && pads_->handle(event)) return;
    switch (event.type) {
        case SDL_KEYDOWN:
            onKeyDown(event.key);
            break;
        case SDL_KEYUP:
            keys_.keyUp(event.key.keysym.scancode);
            break;
        case SDL_TEXTINPUT:
            keys_.text(event.text.text);
            break;
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        default:
            break;
    }
}

void WindowBackend::onKeyDown(const SDL_KeyboardEvent& key) {
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const WindowKey windowKey = keys_.keyDown(key.keysym.scancode, alt, key.repeat != 0, ctrl);
    switch (windowKey) {
        case WindowKey::toggleFullscreen:
            toggleFullscreen();
            break;
        case WindowKey::screenshot:
            saveScreenshot();
            break;
        case WindowKey::toggleMute:
            toggleMute();
            break;
        case WindowKey::nextDisplay:
            nextDisplay();
            break;
        case WindowKey::volumeDown:
        case WindowKey::volumeUp:
            changeVolume(windowKey);
            break;
        case WindowKey::none:
            break;
    }
}

void WindowBackend::toggleFullscreen() {
    saveSizeWhenSettled(true);  // the windowed size, before the display's takes over
    fullscreen_->toggle();
    if (presenter_) presenter_->repaint();
    handNoticeOver();  // a notice in the title or the bars may have to move
    if (fullscreen_->isOn() == settings_.inForce.fullscreen) return;  // not switched
    settings_.inForce.fullscreen = fullscreen_->isOn();
    remember(HostSetting::fullscreen);
}

void WindowBackend::nextDisplay() {
    settings_.inForce.display = nextDisplayMode(settings_.inForce.display);
    if (presenter_) presenter_->setDisplayMode(settings_.inForce.display);
    showNotice("display: " + std::string(displayModeName(settings_.inForce.display)));
    remember(HostSetting::display);
}

void WindowBackend::toggleMute() {
    settings_.inForce.muted = !settings_.inForce.muted;
    if (audio_) audio_->setLevel(soundLevel());
    showTitle();
    showNotice(soundNotice(), false);  // the title says "(muted)", or no longer
    remember(HostSetting::mute);
}

// Ctrl+F9 and Ctrl+F11 (or the keyboard's own keys): the level moves and is
// kept; a mute stays on, and the notice says so.
void WindowBackend::changeVolume(WindowKey key) {
    settings_.inForce.volumePercent = volumeAfter(key, settings_.inForce.volumePercent);
    if (audio_) audio_->setLevel(soundLevel());
    showNotice(soundNotice());
    remember(HostSetting::volume);
}

std::string WindowBackend::soundNotice() const {
    const std::string volume = "volume " + std::to_string(settings_.inForce.volumePercent) + "%";
    return settings_.inForce.muted ? "sound muted, " + volume : "sound on, " + volume;
}

void WindowBackend::remember(HostSetting which) {
    settings_.keep(which);
    if (!settingsFile_) return;
    const SettingsFileKeeper::Saved saved = settingsFile_->save(settings_);
    if (saved.keptAside) tellSettingsKeptAside(*saved.keptAside);
    if (saved.problem) std::fprintf(stderr, "%s: %s\n", programName_.c_str(), saved.problem->c_str());
}

// The one place that tells the player where the file they wrote went: a line
// on standard error with the whole path, and a notice with its name.
void WindowBackend::tellSettingsKeptAside(const std::filesystem::path& aside) {
    std::fprintf(stderr, "%s: the settings file was not read whole: kept aside, unchanged, as %s\n",
                 programName_.c_str(), pathForMessage(aside).c_str());
    showNotice("settings kept aside: " + pathForMessage(aside.filename()));
}

Size WindowBackend::windowSize() const {
    Size size;
    if (window_) SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

void WindowBackend::saveSizeWhenSettled(bool now) {
    if (!resizePending_ || (!now && clock_.nowMs() - resizedAtMs_ < kResizeSettleMs)) return;
    resizePending_ = false;
    if (!window_ || fullscreen_->isOn()) return;
    const Size size = windowSize();
    if (size.width == settings_.inForce.windowWidth && size.height == settings_.inForce.windowHeight) return;
    settings_.inForce.windowWidth = size.width;
    settings_.inForce.windowHeight = size.height;
    remember(HostSetting::windowSize);
}

// A screenshot never disturbs the game: the title says where it went, or that
// it was not saved, for a moment; a failure is also one line on stderr.
void WindowBackend::saveScreenshot() {
    if (!screen_) return;
    std::string error;
    std::error_code madeFolder;
    if (screenshotFolder_ != ".") std::filesystem::create_directories(screenshotFolder_, madeFolder);
    std::optional<std::string> path;
    if (madeFolder)
        error = screenshotFolder_ + ": " + madeFolder.message();
    else
        path = platform::saveScreenshot(*screen_, screenshotFolder_, programName_, error);
    if (path) {
        // In the current folder its name alone says where it is.
        const std::string shown = screenshotFolder_ == "." ? path->substr(path->rfind('/') + 1) : *path;
        screenshotNote_ = "saved " + escapedForMessage(shown);
        const char* home = environmentValue(kHomeVariable);
        showNotice(screenshotNotice(escapedForMessage(absoluteUtf8(*path)), home ? escapedForMessage(home) : ""),
                   false);
    } else {
        std::fprintf(stderr, "%s: screenshot not saved: %s\n", programName_.c_str(), escapedForMessage(error).c_str());
        screenshotNote_ = "screenshot not saved";
        showNotice(screenshotNote_, false);
    }
    screenshotNoteEnd_ = SDL_GetTicks64() + kScreenshotNoteMs;
    showTitle();
}

void WindowBackend::showNotice(const std::string& text, bool intoTitle) {
    if (!settings_.inForce.notices) return;  // the title still says what it always said
    notice_ = cutToColumns(text);
    noticeIntoTitle_ = intoTitle;
    noticeEnd_ = SDL_GetTicks64() + static_cast<Uint64>(kNoticeMs);
    handNoticeOver();
}

// Whether the window has room for the notice where it stands: the bars
// beside the picture, or the band fullscreen takes when it has none.
bool WindowBackend::noticeHasRoom() const {
    Size pixels;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(window_, &pixels.width, &pixels.height);
#else
    SDL_GetWindowSize(window_, &pixels.width, &pixels.height);
#endif
    const bool fullscreen = fullscreen_ && fullscreen_->isOn();
    return layOutNotice(notice_, pixels, letterbox(pixels), fullscreen).place != NoticePlace::title;
}

// The presenter draws the notice, and the title carries it when the window
// has no room for it.
void WindowBackend::handNoticeOver() {
    if (!window_) return;
    const bool fullscreen = fullscreen_ && fullscreen_->isOn();
    if (presenter_) presenter_->setNotice(notice_, fullscreen);
    const std::string inTitle = !notice_.empty() && noticeIntoTitle_ && !noticeHasRoom() ? notice_ : std::string();
    if (inTitle == noticeInTitle_) return;
    noticeInTitle_ = inTitle;
    showTitle();
}

void WindowBackend::endNotice() {
    if (notice_.empty() || SDL_GetTicks64() < noticeEnd_) return;
    notice_.clear();
    handNoticeOver();
}

void WindowBackend::endScreenshotNote() {
    if (screenshotNote_.empty() || SDL_GetTicks64() < screenshotNoteEnd_) return;
    screenshotNote_.clear();
    showTitle();
}

void WindowBackend::publish() {
    if (!presenter_ || !screen_) return;
    if (published_ && screen_->version == publishedVersion_) return;
    presenter_->show(*screen_);
    publishedVersion_ = screen_->version;
    published_ = true;
}

void WindowBackend::throwIfClosed() const {
    SignalWatch::endIfSignalled();
    if (closeRequested_ || (xWatch_ && xWatch_->windowGone())) throw ProgramEnd{0};
}

void WindowBackend::sleepUntil(double deadlineMs) {
    throwIfClosed();
    publish();
    saveSizeWhenSettled();
    if (window_)
        sleepWithEvents(deadlineMs);
    else
        clock_.sleepUntil(deadlineMs);
    waits_.waited(clock_.nowMs());
}

void WindowBackend::sleepWithEvents(double deadlineMs) {
    for (;;) {
        pumpEvents();
        throwIfClosed();
        const double remaining = deadlineMs - clock_.nowMs();
        if (!(remaining > 0)) return;
        if (remaining <= kPreciseTailMs + 1) {
            clock_.sleepUntil(deadlineMs);
            return;
        }
        waitForEvents(static_cast<int>(remaining - kPreciseTailMs));
    }
}

void WindowBackend::polled() {
    throwIfClosed();
    const double now = clock_.nowMs();
    const bool spinning = waits_.spinning(now, !keyEvents_.empty());
    if (spinning || waits_.overdue(now)) publish();
    if (spinning) saveSizeWhenSettled();  // a key loop with nothing to do is idle
    if (window_) {
        if (spinning)
            waitForEvents(kSpinNapMs);
        else if (events_->mayHaveArrived() || clock_.nowMs() - pumpedAtMs_ >= kBusyPictureMs)
            pumpEvents();
    } else if (spinning) {
        clock_.nap(kSpinNapMs);
    }
    waits_.polled(clock_.nowMs(), spinning);
    throwIfClosed();
}

void WindowBackend::idle() {
    throwIfClosed();
    publish();
    saveSizeWhenSettled();
    const double until = clock_.nowMs() + kIdleMs;
    if (!window_) {
        clock_.nap(kIdleMs);
        waits_.waited(clock_.nowMs());
        return;
    }
    pumpEvents();
    while (keyEvents_.empty() && !closeRequested_) {
        const double remaining = until - clock_.nowMs();
        if (remaining < 1) break;
        waitForEvents(static_cast<int>(remaining));
    }
    waits_.waited(clock_.nowMs());
    throwIfClosed();
}

std::vector<KeyEvent> WindowBackend::takeKeyEvents() {
    throwIfClosed();
    std::vector<KeyEvent> taken;
    taken.swap(keyEvents_);
    return taken;
}

void WindowBackend::sound(double startMs, double durationMs, double frequencyHz) {
    if (audio_) audio_->addTone(startMs, durationMs, frequencyHz);
}

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(const ProgramInfo& program, const WindowOptions& options) {
    return std::make_unique<WindowBackend>(program, options);
}

}  // namespace platform

// Shows the screen in the window from a thread of its own. The game's thread only
// hands over a copy of the screen (show); this thread owns the SDL renderer and
// draws the newest copy, synchronised to the display where the renderer can wait
// for its refresh, so that waiting for the display never holds up the game's
// pacing and the picture never tears. At most one picture per display refresh.
//
// The picture is drawn in one of the display modes (display_mode.h),
// which the game's thread may change at any time. Sharp and smooth go through
// SDL's renderer. Crt goes through a shader of its own (crt_shader.h) where
// OpenGL may be used, and otherwise through the processor's scanlines
// (scanlines.h), so that it is never a black window.
//
// The renderer must only ever be touched from this thread. SDL's renderer also
// watches window events and would act on them from the thread that pumps them,
// so the window backend keeps those events away from it and calls repaint()
// instead; the renderer then picks up the window's new size here.
//
// A notice (notice.h) is handed over as the picture is, and drawn over the
// window after the picture, by whichever drawer drew it (after the shader's
// quad, never through it); on the processor's path its coming and going
// count as a change of the whole window, so that what it covered is drawn
// again.
#pragma once

#include <SDL.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host_settings/display_mode.h"
#include "platform/output/picture.h"
#include "platform/screen.h"
#include "platform/window/crt_shader.h"

namespace platform {

class Presenter {
public:
    // `openGlWindow`: the window was made for OpenGL, so the accelerated renderer
    // may be used on it without SDL having to recreate the window. Its message
    // starts with `programName`.
    Presenter(SDL_Window* window, bool openGlWindow, double refreshMs, std::string programName,
              DisplayMode mode = DisplayMode::sharp);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Takes a copy of `screen` to be shown at the next refresh. Never waits for
    // the presenter: the copy is made outside the lock, which only swaps it in.
    void show(const Screen& screen);
    // The window changed size, was uncovered or came back: draw it again.
    void repaint();
    // Draws from now on in `mode`.
    void setDisplayMode(DisplayMode mode);
    // Shows the notice `text` over the window (none when empty), laid out for a
    // window that is fullscreen or not (notice.h). Drawn at once, since the
    // picture may stand still while a notice comes and goes.
    void setNotice(std::string text, bool fullscreen);

private:
    void run();
    bool waitForWork(std::unique_lock<std::mutex>& lock, std::uint64_t shownSerial);
    void createRenderer();
    void destroyRenderer();
    // `wholeWindow`: the window was changed or uncovered and holds nothing usable.
    void draw(const Screen& screen, bool wholeWindow);
    SDL_Texture* sourceTexture(Size size);
    void drawScaledHere(const IndexedPicture& picture, bool wholeWindow);
    void drawWithShader(const IndexedPicture& picture);
    SDL_Texture* sharpTexture(Size size);
    void toColours(const IndexedPicture& picture);
    // Over what the renderer has drawn, before it presents.
    void drawNotice(Size output, Rect box);

    SDL_Window* window_;
    const bool openGlWindow_;
    const double refreshMs_;
    const std::string programName_;

    // The game's thread's own: where the next picture is copied.
    std::unique_ptr<Screen> spare_ = std::make_unique<Screen>();

    // Shared with the game's thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::unique_ptr<Screen> latest_ = std::make_unique<Screen>();
    std::uint64_t latestSerial_ = 0;
    bool windowChanged_ = false;
    DisplayMode wantedMode_;
    std::string wantedNotice_;
    bool wantedNoticeFullscreen_ = false;
    bool noticeChanged_ = false;
    bool stop_ = false;
    // Waking the presenter costs the game's thread a system call; it is done
    // only when the presenter waits for work, not while it waits out a refresh.
    bool waitingForWork_ = false;

    // This thread's own.
    std::unique_ptr<Screen> current_ = std::make_unique<Screen>();  // the picture it shows
    DisplayMode mode_;
    std::string notice_;  // the notice it shows, if any
    bool noticeFullscreen_ = false;
    std::unique_ptr<CrtShader> crt_;  // in place of the renderer, for crt where it can be had
    SDL_Renderer* renderer_ = nullptr;
    bool softwareRenderer_ = false;
    bool vsync_ = false;
    int maxTextureSide_ = 0;
    SDL_Texture* source_ = nullptr;
    Size sourceSize_;
    SDL_Texture* sharp_ = nullptr;
    Size sharpSize_;
    std::array<std::uint32_t, 256> colours_{};
    std::vector<std::uint32_t> argb_;
    PictureScaler scaler_;                  // the picture scaled by the processor
    SDL_Texture* scaledTexture_ = nullptr;  // the texture the scaler's rows went into
    std::vector<std::uint32_t> lined_;      // the scaler's picture with its scanlines

    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace platform

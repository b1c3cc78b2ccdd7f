// The window's presenter thread (see presenter.h).
#include "platform/window/presenter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/window/notice.h"
#include "platform/window/scanlines.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

int driverIndex(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
    }
    return -1;
}

bool driverRequested(const char* name) {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver && SDL_strcasecmp(driver, name) == 0;
}

// Whether `mode` is drawn by a shader of its own rather than by the renderer.
bool wantsShader(DisplayMode mode) { return mode == DisplayMode::crt; }

}  // namespace

Presenter::Presenter(SDL_Window* window, bool openGlWindow, double refreshMs, std::string programName,
                     DisplayMode mode)
    : window_(window),
      openGlWindow_(openGlWindow),
      refreshMs_(refreshMs),
      programName_(std::move(programName)),
      wantedMode_(mode),
      mode_(mode) {
    for (int i = 0; i < 256; ++i) {
        const Rgb& c = vgaPalette()[i];
        colours_[i] = 0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    thread_ = std::thread([this] { run(); });
}

Presenter::~Presenter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Presenter::show(const Screen& screen) {
    *spare_ = screen;
    bool waiting = false;
    {
        std::lock_guard lock(mutex_);
        latest_.swap(spare_);
        ++latestSerial_;
        waiting = waitingForWork_;
    }
    if (waiting) wake_.notify_all();
}

void Presenter::repaint() {
    {
        std::lock_guard lock(mutex_);
        windowChanged_ = true;
    }
    wake_.notify_all();
}

void Presenter::setDisplayMode(DisplayMode mode) {
    {
        std::lock_guard lock(mutex_);
        wantedMode_ = mode;
        windowChanged_ = true;
    }
    wake_.notify_all();
}

void Presenter::setNotice(std::string text, bool fullscreen) {
    {
        std::lock_guard lock(mutex_);
        wantedNotice_ = std::move(text);
        wantedNoticeFullscreen_ = fullscreen;
        noticeChanged_ = true;
    }
    wake_.notify_all();
}

// Waits for a new picture or a changed window; false when the presenter is
// stopping.
bool Presenter::waitForWork(std::unique_lock<std::mutex>& lock, std::uint64_t shownSerial) {
    waitingForWork_ = true;
    wake_.wait(lock, [&] { return stop_ || latestSerial_ != shownSerial || windowChanged_ || noticeChanged_; });
    waitingForWork_ = false;
    return !stop_;
}

void Presenter::run() {
    createRenderer();
    const auto spacing = [&] {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(vsync_ ? refreshMs_ / 2 : refreshMs_));
    };
    auto lastPicture = Clock::now() - spacing();
    std::uint64_t shownSerial = 0;
    std::unique_lock lock(mutex_);
    while (waitForWork(lock, shownSerial)) {
        // No picture sooner than a refresh after the last one (half a refresh
        // where presenting itself waits for the display).
        if (wake_.wait_until(lock, lastPicture + spacing(), [&] { return stop_; })) break;
        if (latestSerial_ != shownSerial) current_.swap(latest_);
        shownSerial = latestSerial_;
        const bool windowChanged = windowChanged_;
        windowChanged_ = false;
        const DisplayMode wantedMode = wantedMode_;
        const bool noticeChanged = noticeChanged_;
        noticeChanged_ = false;
        if (noticeChanged) {
            notice_ = wantedNotice_;
            noticeFullscreen_ = wantedNoticeFullscreen_;
        }
        lock.unlock();
        // The shader draws without the renderer, and the renderer without it.
        const bool drawerChanges = wantsShader(wantedMode) != wantsShader(mode_);
        mode_ = wantedMode;
        // The software renderer draws into the window's surface, which a new
        // window size replaces: it has to be made again.
        if (drawerChanges || (windowChanged && softwareRenderer_)) {
            destroyRenderer();
            createRenderer();
        }
        lastPicture = Clock::now();
        if (renderer_ || crt_) draw(*current_, windowChanged || noticeChanged);
        lock.lock();
    }
    lock.unlock();
    destroyRenderer();
    SDL_TLSCleanup();  // SDL's per-thread state, which it frees itself only for its own threads
}

// OpenGL drawn by the processor (as on a virtual display) gains nothing over
// SDL's own software renderer, and its worker threads crowd the game's: it is
// used only when SDL_RENDER_DRIVER=opengl asks for it.
void Presenter::createRenderer() {
    const bool openGlAllowed = openGlWindow_ && !driverRequested("software");
    if (openGlAllowed && wantsShader(mode_)) {
        std::string why;
        crt_ = CrtShader::open(window_, driverRequested("opengl"), why);
        if (crt_) {
            vsync_ = crt_->vsync();
            return;
        }
    }
    const Uint32 targets = SDL_RENDERER_TARGETTEXTURE;
    if (openGlAllowed) {
        renderer_ = SDL_CreateRenderer(window_, driverIndex("opengl"),
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | targets);
        if (renderer_ && !driverRequested("opengl") && openGlDrawnByProcessor()) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, driverIndex("software"), SDL_RENDERER_SOFTWARE | targets);
    if (!renderer_) {
        std::fprintf(stderr, "%s: cannot draw in the window: %s\n", programName_.c_str(), SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    softwareRenderer_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    maxTextureSide_ = std::min(info.max_texture_width, info.max_texture_height);
}

void Presenter::destroyRenderer() {
    crt_.reset();
    if (sharp_) SDL_DestroyTexture(sharp_);
    if (source_) SDL_DestroyTexture(source_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    sharp_ = source_ = nullptr;
    renderer_ = nullptr;
    scaledTexture_ = nullptr;
    sharpSize_ = sourceSize_ = {};
}

SDL_Texture* Presenter::sourceTexture(Size size) {
    if (source_ && sourceSize_ == size) return source_;
    if (source_) SDL_DestroyTexture(source_);
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size.width,
                                size.height);
    sourceSize_ = source_ ? size : Size{};
    if (source_) SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
    return source_;
}

// The whole-multiple enlargement; nothing when the renderer cannot hold it, and
// the picture is then scaled in one linear step.
SDL_Texture* Presenter::sharpTexture(Size size) {
    if (sharp_ && sharpSize_ == size) return sharp_;
    if (sharp_) SDL_DestroyTexture(sharp_);
    sharp_ = nullptr;
    sharpSize_ = {};
    if (maxTextureSide_ > 0 && (size.width > maxTextureSide_ || size.height > maxTextureSide_)) return nullptr;
    sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.width, size.height);
    if (!sharp_) return nullptr;
    sharpSize_ = size;
    SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    return sharp_;
}

void Presenter::toColours(const IndexedPicture& picture) {
    argb_.resize(picture.indices.size());
    for (std::size_t i = 0; i < argb_.size(); ++i) argb_[i] = colours_[picture.indices[i]];
}

void Presenter::draw(const Screen& screen, bool wholeWindow) {
    const IndexedPicture picture = screenPicture(screen);
    if (crt_) {
        drawWithShader(picture);
        return;
    }
    // The processor's scanlines are drawn like the software renderer's
    // picture; a renderer of the graphics card keeps nothing between pictures.
    if (softwareRenderer_ || wantsShader(mode_)) {
        drawScaledHere(picture, wholeWindow || !softwareRenderer_);
        return;
    }
    toColours(picture);
    const Size pictureSize{picture.width, picture.height};
    SDL_Texture* source = sourceTexture(pictureSize);
    if (!source) return;
    SDL_UpdateTexture(source, nullptr, argb_.data(), picture.width * 4);

    // The window may have changed size since the renderer last looked.
    SDL_RenderSetViewport(renderer_, nullptr);
    Size output;
    if (SDL_GetRendererOutputSize(renderer_, &output.width, &output.height) != 0) return;
    const Rect box = letterbox(output);
    const SDL_Rect destination{box.x, box.y, box.width, box.height};

    // Sharp: enlarged by whole factors first, then scaled smoothly; smooth, or
    // where the enlargement cannot be held: scaled smoothly in one step.
    SDL_Texture* shown = source;
    SDL_Texture* sharp =
        mode_ == DisplayMode::sharp ? sharpTexture(sharpIntermediateSize(pictureSize, {box.width, box.height})) : nullptr;
    SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    if (sharp && SDL_SetRenderTarget(renderer_, sharp) == 0) {
        SDL_RenderCopy(renderer_, source, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetViewport(renderer_, nullptr);
        shown = sharp;
    } else {
        SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, shown, nullptr, &destination);
    drawNotice(output, box);
    SDL_RenderPresent(renderer_);
}

void Presenter::drawNotice(Size output, Rect box) {
    if (notice_.empty()) return;
    const NoticePaint paint = noticePaint(notice_, output, box, noticeFullscreen_);
    if (paint.area.width <= 0) return;
    const SDL_Rect area{paint.area.x, paint.area.y, paint.area.width, paint.area.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &area);
    std::vector<SDL_Rect> letters;
    letters.reserve(paint.letters.size());
    for (const Rect& r : paint.letters) letters.push_back({r.x, r.y, r.width, r.height});
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderFillRects(renderer_, letters.data(), static_cast<int>(letters.size()));
}

void Presenter::drawWithShader(const IndexedPicture& picture) {
    toColours(picture);
    const Size output = crt_->outputSize();
    const Rect box = letterbox(output);
    if (box.width <= 0 || box.height <= 0) return;
    const NoticePaint notice = notice_.empty() ? NoticePaint{} : noticePaint(notice_, output, box, noticeFullscreen_);
    crt_->draw(argb_.data(), {picture.width, picture.height}, box, notice);
}

// Without a graphics card the scaling is done here, in one pass that copies
// most rows (SDL's own linear scaling costs several times as much), and the
// renderer only copies the finished picture into the window. Smooth scales
// linearly from the picture itself, the others from its whole-number
// enlargement; crt then darkens its scanlines.
void Presenter::drawScaledHere(const IndexedPicture& picture, bool wholeWindow) {
    SDL_RenderSetViewport(renderer_, nullptr);
    Size output;
    if (SDL_GetRendererOutputSize(renderer_, &output.width, &output.height) != 0) return;
    const Rect box = letterbox(output);
    if (box.width <= 0 || box.height <= 0) return;
    const Size boxSize{box.width, box.height};
    SDL_Texture* shown = sourceTexture(boxSize);
    if (!shown) return;
    if (shown != scaledTexture_) {  // a new texture holds nothing yet
        scaler_ = PictureScaler();
        scaledTexture_ = shown;
        wholeWindow = true;
    }
    const Size pictureSize{picture.width, picture.height};
    const Size intermediate =
        mode_ == DisplayMode::smooth ? pictureSize : sharpIntermediateSize(pictureSize, boxSize);
    const PictureScaler::Rows rows = scaler_.update(picture, colours_.data(), intermediate, boxSize);
    if (rows.count == 0 && !wholeWindow) return;
    if (rows.count > 0) {
        const std::uint32_t* scaled = scaler_.pixels().data();
        if (mode_ == DisplayMode::crt) {
            lined_.resize(scaler_.pixels().size());
            copyWithScanlines(scaled, lined_.data(), box.width, rows.first, rows.count);
            scaled = lined_.data();
        }
        const SDL_Rect changed{0, rows.first, box.width, rows.count};
        SDL_UpdateTexture(shown, &changed, &scaled[static_cast<std::size_t>(rows.first) * box.width], box.width * 4);
    }
    // The window keeps what was drawn into it before, so only the changed rows
    // are copied again, unless the whole window has to be drawn anew.
    if (wholeWindow) {
        const SDL_Rect destination{box.x, box.y, box.width, box.height};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, shown, nullptr, &destination);
    } else {
        const SDL_Rect from{0, rows.first, box.width, rows.count};
        const SDL_Rect to{box.x, box.y + rows.first, box.width, rows.count};
        SDL_RenderCopy(renderer_, shown, &from, &to);
    }
    drawNotice(output, box);
    SDL_RenderPresent(renderer_);
}

}  // namespace platform

// The crt display on the graphics card: the picture drawn through a small
// GLSL 1.10 shader in an OpenGL context of the presenter's own, with the
// scanlines of the processor's version (scanlines.h) and a soft glow around
// what is lit. Every OpenGL function is looked up through SDL, so that the
// program links no OpenGL library and starts where there is none.
//
// Used from the presenter's thread only, like the renderer it stands in for.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/output/picture.h"
#include "platform/window/notice.h"

namespace platform {

// Whether the OpenGL context current on this thread is drawn by the processor
// (Mesa's llvmpipe and the like) rather than by a graphics card.
bool openGlDrawnByProcessor();

class CrtShader {
public:
    // A context on `window`, which was made for OpenGL, current on this thread
    // from now on. Nothing when OpenGL, its 2.0 functions or the shader cannot be
    // had, or when the processor would draw it and `processorAllowed` is false;
    // `why` then says why.
    static std::unique_ptr<CrtShader> open(SDL_Window* window, bool processorAllowed, std::string& why);
    ~CrtShader();
    CrtShader(const CrtShader&) = delete;
    CrtShader& operator=(const CrtShader&) = delete;

    // Whether presenting waits for the display's refresh.
    bool vsync() const { return vsync_; }
    // The window's size in pixels as drawn into.
    Size outputSize() const;
    // Draws `pixels` (0xAARRGGBB, `size`, row by row) into `box` of the window,
    // black around it, then `notice` over the window, and presents it.
    void draw(const std::uint32_t* pixels, Size size, Rect box, const NoticePaint& notice = {});

    struct Functions;

private:
    CrtShader(SDL_Window* window, SDL_GLContext context);
    bool build(std::string& why);
    void drawNotice(const NoticePaint& notice, int outputHeight);

    SDL_Window* window_;
    SDL_GLContext context_;
    std::unique_ptr<Functions> gl_;
    unsigned program_ = 0;
    unsigned texture_ = 0;
    Size textureSize_;
    int sourceSizeAt_ = -1, boxSizeAt_ = -1, boxTopAt_ = -1, levelAt_ = -1;
    bool vsync_ = false;
};

}  // namespace platform

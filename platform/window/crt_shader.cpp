// The crt display on the graphics card (see crt_shader.h).
#include "platform/window/crt_shader.h"

#include <SDL_opengl.h>

#include <array>
#include <string_view>

#include "platform/window/scanlines.h"

namespace platform {

// Name, result and parameters of each OpenGL function used here.
#define CRT_GL_FUNCTIONS(X)                                                                       \
    X(glGetString, const GLubyte*, (GLenum))                                                      \
    X(glGetError, GLenum, ())                                                                     \
    X(glViewport, void, (GLint, GLint, GLsizei, GLsizei))                                         \
    X(glClearColor, void, (GLclampf, GLclampf, GLclampf, GLclampf))                               \
    X(glClear, void, (GLbitfield))                                                                \
    X(glDisable, void, (GLenum))                                                                  \
    X(glEnable, void, (GLenum))                                                                   \
    X(glScissor, void, (GLint, GLint, GLsizei, GLsizei))                                          \
    X(glPixelStorei, void, (GLenum, GLint))                                                       \
    X(glGenTextures, void, (GLsizei, GLuint*))                                                    \
    X(glDeleteTextures, void, (GLsizei, const GLuint*))                                           \
    X(glBindTexture, void, (GLenum, GLuint))                                                      \
    X(glTexParameteri, void, (GLenum, GLenum, GLint))                                             \
    X(glTexImage2D, void, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)) \
    X(glTexSubImage2D, void, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)) \
    X(glDrawArrays, void, (GLenum, GLint, GLsizei))                                               \
    X(glActiveTexture, void, (GLenum))                                                            \
    X(glCreateShader, GLuint, (GLenum))                                                           \
    X(glShaderSource, void, (GLuint, GLsizei, const GLchar* const*, const GLint*))                \
    X(glCompileShader, void, (GLuint))                                                            \
    X(glGetShaderiv, void, (GLuint, GLenum, GLint*))                                              \
    X(glGetShaderInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                             \
    X(glDeleteShader, void, (GLuint))                                                             \
    X(glCreateProgram, GLuint, ())                                                                \
    X(glAttachShader, void, (GLuint, GLuint))                                                     \
    X(glBindAttribLocation, void, (GLuint, GLuint, const GLchar*))                                \
    X(glLinkProgram, void, (GLuint))                                                              \
    X(glGetProgramiv, void, (GLuint, GLenum, GLint*))                                             \
    X(glGetProgramInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                            \
    X(glDeleteProgram, void, (GLuint))                                                            \
    X(glUseProgram, void, (GLuint))                                                               \
    X(glGetUniformLocation, GLint, (GLuint, const GLchar*))                                       \
    X(glUniform1i, void, (GLint, GLint))                                                          \
    X(glUniform1f, void, (GLint, GLfloat))                                                        \
    X(glUniform2f, void, (GLint, GLfloat, GLfloat))                                               \
    X(glEnableVertexAttribArray, void, (GLuint))                                                  \
    X(glVertexAttribPointer, void, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))

// The list of functions above is expanded twice, once into pointer members and once into their
// lookup, so a function added to the list is both declared and loaded. Each pointer starts null,
// which lets the destructor tell whether loading got as far as that function.
struct CrtShader::Functions {
#define CRT_GL_POINTER(name, result, parameters) result(APIENTRY* name) parameters = nullptr;
    CRT_GL_FUNCTIONS(CRT_GL_POINTER)
#undef CRT_GL_POINTER

    // Looks every function up in the current context; false, naming the
    // first one missing, when one is not there.
    bool load(std::string& missing) {
// The member has the same name as the OpenGL function, so `#name` gives the string to look up and
// `decltype(name)` the type to cast to. The lookup stops at the first failure, and the pointers
// after it stay null.
#define CRT_GL_LOAD(name, result, parameters)                                          \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name));             \
    if (!name) {                                                                       \
        missing = #name;                                                               \
        return false;                                                                  \
    }
        CRT_GL_FUNCTIONS(CRT_GL_LOAD)
#undef CRT_GL_LOAD
        return true;
    }
};

namespace {

// The slot of the `corner` input, shared by build's binding before the link and by the vertex
// array set up after it.
constexpr GLuint kCornerAttribute = 0;

// OpenGL's vertical axis points up while the picture's rows run down, hence the flipped y: the
// corner (-1, 1), top left on screen, gives place (0, 0), and (1, -1) gives (1, 1). The first row
// uploaded is therefore drawn at the top.
constexpr const char* kVertexShader = R"(#version 110
attribute vec2 corner;
varying vec2 place;  // 0 to 1 across the picture, its top row at 0
void main() {
    place = vec2(corner.x + 1.0, 1.0 - corner.y) * 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// Each picture pixel is drawn as a flat block, blended with its neighbour only
// in the window pixel their edge falls in (so that blocks stay even at any
// size); the glow is a blur of the picture added on top, so that light spills
// a little into the dark around it. The scanlines darken both alike.
constexpr const char* kFragmentShader = R"(#version 110
uniform sampler2D picture;
uniform vec2 sourceSize;  // the picture's pixels
uniform vec2 boxSize;     // the window pixels it covers
uniform float boxTop;     // gl_FragCoord.y of the top edge of the picture
uniform float scanlineLevel;
varying vec2 place;

vec3 at(vec2 texel) { return texture2D(picture, texel / sourceSize).rgb; }

void main() {
    vec2 texel = place * sourceSize;
    vec2 scale = boxSize / sourceSize;
    vec2 fromCentre = fract(texel) - 0.5;
    vec2 flatPart = max(0.5 - 0.5 / scale, 0.0);
    vec2 within = (fromCentre - clamp(fromCentre, -flatPart, flatPart)) * scale + 0.5;
    vec3 colour = at(floor(texel) + within);

    vec3 glow = at(texel + vec2(1.5, 0.0)) + at(texel - vec2(1.5, 0.0)) +
                at(texel + vec2(0.0, 1.5)) + at(texel - vec2(0.0, 1.5)) +
                at(texel + vec2(1.0, 1.0)) + at(texel - vec2(1.0, 1.0)) +
                at(texel + vec2(1.0, -1.0)) + at(texel - vec2(1.0, -1.0));

    float row = floor(boxTop - gl_FragCoord.y);
    float level = mod(row, 2.0) >= 1.0 ? scanlineLevel : 1.0;
    gl_FragColor = vec4(min((colour + glow * (0.25 / 8.0)) * level, 1.0), 1.0);
}
)";

// Bottom left, bottom right, top left, top right: the order in which a triangle strip of four
// points covers the whole viewport. OpenGL keeps only the address and reads the numbers at each
// draw, so the array has to last as long as the shader does.
constexpr std::array<GLfloat, 8> kCorners{-1, -1, 1, -1, -1, 1, 1, 1};

// Compiles one shader; 0, with the compiler's words in `why`, when it fails.
GLuint compile(const CrtShader::Functions& gl, GLenum kind, const char* source, std::string& why) {
    const GLuint shader = gl.glCreateShader(kind);
    if (!shader) {
        why = "no shader could be made";
        return 0;
    }
    // With no lengths given, the source is read up to its terminating null.
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint done = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &done);
    if (done == GL_TRUE) return shader;
    // Zeroed, so that it reads as an empty string if the driver writes nothing; a longer message
    // is cut to fit.
    std::array<GLchar, 512> log{};
    gl.glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    why = std::string("the shader did not compile: ") + log.data();
    gl.glDeleteShader(shader);
    return 0;
}

}  // namespace

// Asks the current context for its renderer's name, so a context has to be current first, as it is
// in open. With no name to judge by, the answer is false.
bool openGlDrawnByProcessor() {
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    if (!name) return false;
    const std::string_view renderer(reinterpret_cast<const char*>(name));
    // Searched for anywhere in the name, since drivers add details such as versions around it.
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(software) != std::string_view::npos) return true;
    return false;
}

// Creates the context, which SDL also makes current, then checks the renderer, loads the functions
// and builds the program, in that order because each step needs the one before. On failure it
// returns null with the reason in `why`.
std::unique_ptr<CrtShader> CrtShader::open(SDL_Window* window, bool processorAllowed, std::string& why) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        why = std::string("no OpenGL context: ") + SDL_GetError();
        return nullptr;
    }
    // From here the object owns the context, so each early return below also deletes it, along
    // with whatever build had made.
    std::unique_ptr<CrtShader> shader(new CrtShader(window, context));
    if (!processorAllowed && openGlDrawnByProcessor()) {
        why = "OpenGL is drawn by the processor here";
        return nullptr;
    }
    std::string missing;
    if (!shader->gl_->load(missing)) {
        why = "OpenGL lacks " + missing;
        return nullptr;
    }
    if (!shader->build(why)) return nullptr;
    // SDL returns 0 when the interval was accepted. A refusal does not make open fail; it is only
    // recorded in `vsync_`.
    shader->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    return shader;
}

CrtShader::CrtShader(SDL_Window* window, SDL_GLContext context)
    : window_(window), context_(context), gl_(std::make_unique<Functions>()) {}

CrtShader::~CrtShader() {
    // The pointers are tested because open can give up before or during loading. The program and
    // texture have to go while their context is still current, so this comes before the context is
    // released and deleted.
    if (gl_->glDeleteProgram && program_) gl_->glDeleteProgram(program_);
    if (gl_->glDeleteTextures && texture_) gl_->glDeleteTextures(1, &texture_);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
}

// Makes the program and texture and sets the state that draw relies on without setting it again:
// the program in use, the bound texture, the vertex array, and blending and depth test off.
// Anything else that changed these in this context would spoil the next frame.
bool CrtShader::build(std::string& why) {
    const Functions& gl = *gl_;
    const GLuint vertex = compile(gl, GL_VERTEX_SHADER, kVertexShader, why);
    if (!vertex) return false;
    const GLuint fragment = compile(gl, GL_FRAGMENT_SHADER, kFragmentShader, why);
    if (!fragment) {
        // Not yet attached to a program, so nothing else would free it.
        gl.glDeleteShader(vertex);
        return false;
    }
    program_ = gl.glCreateProgram();
    gl.glAttachShader(program_, vertex);
    gl.glAttachShader(program_, fragment);
    // A binding takes effect only at the next link, so it has to come before glLinkProgram.
    gl.glBindAttribLocation(program_, kCornerAttribute, "corner");
    gl.glLinkProgram(program_);
    // Attached, the shaders go with the program.
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::array<GLchar, 512> log{};
        gl.glGetProgramInfoLog(program_, static_cast<GLsizei>(log.size()), nullptr, log.data());
        why = std::string("the shader did not link: ") + log.data();
        // The failed program stays in `program_`, and the destructor deletes it.
        return false;
    }
    // glUniform calls act on the program in use, so this precedes them. The sampler's 0 is the
    // texture unit, the same one as GL_TEXTURE0 below.
    gl.glUseProgram(program_);
    gl.glUniform1i(gl.glGetUniformLocation(program_, "picture"), 0);
    sourceSizeAt_ = gl.glGetUniformLocation(program_, "sourceSize");
    boxSizeAt_ = gl.glGetUniformLocation(program_, "boxSize");
    boxTopAt_ = gl.glGetUniformLocation(program_, "boxTop");
    levelAt_ = gl.glGetUniformLocation(program_, "scanlineLevel");
    // The level is in 256ths, and the shader wants a fraction. It is set once here, as no draw
    // changes it.
    gl.glUniform1f(levelAt_, kScanlineLevel / 256.0f);

    gl.glGenTextures(1, &texture_);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture_);
    // Linear filtering does the blending at block edges. At 2.5 window pixels to a picture pixel,
    // the third window pixel has its centre at 2.5, which is texel 1.0; `flatPart` is 0.3, so
    // `within` is (-0.5 + 0.3) * 2.5 + 0.5 = 0, and the sample falls halfway between the first two
    // texels. Inside a block `within` is 0.5, the texel's centre, and its colour comes unmixed.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The glow samples up to 1.5 texels away, past the picture's edge at its borders. Clamping
    // repeats the edge pixel there; wrapping round would let the opposite side shine in.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glEnableVertexAttribArray(kCornerAttribute);
    // No buffer object is bound, so the last argument is an address in the program's own memory;
    // the stride of 0 means the pairs are packed together.
    gl.glVertexAttribPointer(kCornerAttribute, 2, GL_FLOAT, GL_FALSE, 0, kCorners.data());
    // OpenGL keeps an error until it is asked for, so one check here covers the calls above.
    if (gl.glGetError() != GL_NO_ERROR) {
        why = "OpenGL refused the shader's set-up";
        return false;
    }
    return true;
}

// In real pixels, which on a high-density display can be more than the window's size in SDL's own
// units.
Size CrtShader::outputSize() const {
    Size size;
    SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
}

// Draws one whole frame: upload, black background, picture, notice, swap. `pixels` holds
// `size.width` times `size.height` words with no gap between rows, and `box` is in output pixels
// counted from the top left. The context has to be current.
void CrtShader::draw(const std::uint32_t* pixels, Size size, Rect box, const NoticePaint& notice) {
    const Functions& gl = *gl_;
    const Size output = outputSize();
    // Little-endian or not, 0xAARRGGBB words are BGRA in this order.
    if (size == textureSize_) {
        // While the size stays the same the texture's storage is reused; only a new size allocates
        // it afresh.
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width, size.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                           pixels);
    } else {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        textureSize_ = size;
    }
    gl.glViewport(0, 0, output.width, output.height);
    gl.glClearColor(0, 0, 0, 1);
    // Clearing ignores the viewport, so the bars around the box turn black too. It is needed every
    // frame, as the back buffer's contents are undefined after a swap.
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // OpenGL counts rows from the bottom.
    const int bottom = output.height - box.y - box.height;
    // The quad's corners span the whole viewport, so this alone places the picture. With an output
    // 1080 high and a box at y 40, 960 high, `bottom` is 1080 - 40 - 960 = 80.
    gl.glViewport(box.x, bottom, box.width, box.height);
    gl.glUniform2f(sourceSizeAt_, static_cast<GLfloat>(size.width), static_cast<GLfloat>(size.height));
    gl.glUniform2f(boxSizeAt_, static_cast<GLfloat>(box.width), static_cast<GLfloat>(box.height));
    // The shader counts scanlines down from this edge, so the pattern moves with the box. With the
    // edge at 1040, the top row's centre is at 1039.5, giving row 0 at full level; the next, at
    // 1038.5, gives row 1 and is darkened.
    gl.glUniform1f(boxTopAt_, static_cast<GLfloat>(bottom + box.height));
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    drawNotice(notice, output.height);
    SDL_GL_SwapWindow(window_);
}

// After the quad, as plain cleared rectangles: the notice is the host's, and
// no scanline or glow of the picture's touches it.
void CrtShader::drawNotice(const NoticePaint& notice, int outputHeight) {
    // An area without width means there is no notice to show.
    if (notice.area.width <= 0) return;
    const Functions& gl = *gl_;
    const auto clear = [&](const Rect& r) {
        // A clear keeps to the scissor rectangle and runs no shader, which makes it a plain fill.
        // The y is turned over as for the box, from top-based to bottom-based.
        gl.glScissor(r.x, outputHeight - r.y - r.height, r.width, r.height);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    };
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glClearColor(0, 0, 0, 1);
    // The black ground goes first, since the white letters are cleared over it.
    clear(notice.area);
    gl.glClearColor(1, 1, 1, 1);
    for (const Rect& r : notice.letters) clear(r);
    // Left on, the test would confine the next frame's clear and picture to the last rectangle set
    // here.
    gl.glDisable(GL_SCISSOR_TEST);
}

}  // namespace platform

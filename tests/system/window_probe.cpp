// window_probe: looks at a real X window for the system tests.
//
//   window_probe find NAME SECONDS          prints the id of the mapped window NAME
//   window_probe compare ID SHOT.png [OUT]  compares the window's picture with a
//                                           headless shot scaled to it (4:3 area,
//                                           centred, the rest black); OUT keeps
//                                           the capture as a PNG
//   window_probe close ID                   asks the window to close, as its
//                                           close button does
//   window_probe unfocus                    takes the keyboard focus from every
//                                           window, as switching to another does
//   window_probe still ID SECONDS           the window's picture stays the same
//                                           for SECONDS
//   window_probe latency ID N               presses Down and Up N times in turn
//                                           (XTest) and measures each time from
//                                           the key to the first changed picture
//   window_probe first-picture NAME T0_NS   waits for the window NAME to show
//                                           anything but black; prints the time
//                                           since T0 (CLOCK_REALTIME nanoseconds)
//   window_probe wipe ID                    times the title wipe: from the top
//                                           row turning red to the bottom row
//                                           turning black again
//   window_probe scanlines ID [OUT]         every other row of the picture is
//                                           darker than the rows beside it
//   window_probe blended ID SHOT.png        prints how many of the picture's
//                                           pixels, in thousandths, differ from
//                                           the shot's pixel they show
//   window_probe glow ID SHOT.png           light spills into the dark around
//                                           what the shot lights: pixels lit
//                                           where the shot is black two pixels
//                                           all round
//   window_probe icon ID ICON.png           the window's _NET_WM_ICON holds
//                                           ICON.png's pixels at its size
//   window_probe notice ID                  a notice is in the bars: white
//                                           pixels outside the 4:3 picture
//   window_probe same-picture A.png B.png   two indexed PNGs hold the same
//                                           pixels in the same colours
//
// Exit status 0 when the check holds, 1 when it does not, 2 on a usage error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "support/png_reader.h"

namespace {

struct Rgb {
    int r, g, b;
};

std::string windowName(Display* display, Window window) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name) result = name;
    if (name) XFree(name);
    return result;
}

Window findByName(Display* display, Window from, const std::string& name) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, from, &attributes) && attributes.map_state == IsViewable &&
        windowName(display, from) == name)
        return from;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, from, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = findByName(display, children[i], name);
        if (children) XFree(children);
    }
    return found;
}

int find(Display* display, const std::string& name, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Window w = findByName(display, DefaultRootWindow(display), name)) {
            std::printf("%lu\n", w);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "no window named %s\n", name.c_str());
    return 1;
}

bool writeRgbPng(const char* path, int width, int height, const std::vector<unsigned char>& rgb) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, &rgb[static_cast<std::size_t>(y) * width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

bool close(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The window's picture as colours, and where the 4:3 picture lies in it.
struct Capture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    int left = 0, top = 0, areaWidth = 0, areaHeight = 0;

    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

bool capture(Display* display, Window window, Capture& out) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "cannot read the window's picture\n");
        return false;
    }
    out.width = attributes.width;
    out.height = attributes.height;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            out.pixels[static_cast<std::size_t>(y) * out.width + x] =
                Rgb{int((p & image->red_mask) >> __builtin_ctzl(image->red_mask)),
                    int((p & image->green_mask) >> __builtin_ctzl(image->green_mask)),
                    int((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask))};
        }
    XDestroyImage(image);
    const double scale = std::min(out.width / 4.0, out.height / 3.0);
    out.areaWidth = static_cast<int>(std::lround(4 * scale));
    out.areaHeight = static_cast<int>(std::lround(3 * scale));
    out.left = (out.width - out.areaWidth) / 2;
    out.top = (out.height - out.areaHeight) / 2;
    return true;
}

void keepCapture(const Capture& shot, const char* path) {
    std::vector<unsigned char> rgb;
    rgb.reserve(shot.pixels.size() * 3);
    for (const Rgb& c : shot.pixels) {
        rgb.push_back(static_cast<unsigned char>(c.r));
        rgb.push_back(static_cast<unsigned char>(c.g));
        rgb.push_back(static_cast<unsigned char>(c.b));
    }
    writeRgbPng(path, shot.width, shot.height, rgb);
}

int brightness(const Rgb& c) { return c.r + c.g + c.b; }

// The scanlines: in every other row (counted from the picture's top), nearly
// every lit pixel between two that are alike is darker than they are. A scaled
// picture without them has such pixels only where the game draws a line one
// pixel high, darker than around it.
int scanlines(Display* display, Window window, const char* keepPath) {
    Capture shot;
    if (!capture(display, window, shot)) return 2;
    if (keepPath) keepCapture(shot, keepPath);
    std::array<long, 2> considered{}, darker{};
    for (int y = 1; y + 1 < shot.areaHeight; ++y)
        for (int x = 0; x < shot.areaWidth; ++x) {
            const Rgb& above = shot.at(shot.left + x, shot.top + y - 1);
            const Rgb& below = shot.at(shot.left + x, shot.top + y + 1);
            if (!close(above, below, 8) || std::min(brightness(above), brightness(below)) < 60) continue;
            const int parity = y % 2;
            ++considered[parity];
            if (brightness(shot.at(shot.left + x, shot.top + y)) * 100 < std::min(brightness(above), brightness(below)) * 85)
                ++darker[parity];
        }
    std::array<double, 2> share{};
    for (int parity = 0; parity < 2; ++parity)
        share[parity] = considered[parity] ? double(darker[parity]) / double(considered[parity]) : 0;
    std::printf("picture %dx%d: %.1f%% of the lit pixels of odd rows and %.1f%% of even rows are darker than "
                "the pixels above and below\n",
                shot.areaWidth, shot.areaHeight, 100 * share[1], 100 * share[0]);
    return std::max(share[0], share[1]) >= 0.9 && std::min(share[0], share[1]) <= 0.1 ? 0 : 1;
}

// How much of the picture is blended: the share of its pixels that differ from
// the shot's pixel they show by more than the compare's tolerance, in
// thousandths. Edges scaled sharply blend one window pixel; smoothly, most of
// a picture pixel's width.
int blended(Display* display, Window window, const char* shotPath) {
    auto shot = testing_support::readIndexedPng(shotPath);
    if (!shot || shot->width != 320 || shot->height != 200) {
        std::fprintf(stderr, "%s is not a 320 x 200 indexed shot\n", shotPath);
        return 2;
    }
    Capture grab;
    if (!capture(display, window, grab)) return 2;
    long count = 0;
    for (int y = 0; y < grab.areaHeight; ++y)
        for (int x = 0; x < grab.areaWidth; ++x) {
            const auto& p = shot->palette.at(shot->pixel(x * 320 / grab.areaWidth, y * 200 / grab.areaHeight));
            if (!close(grab.at(grab.left + x, grab.top + y), Rgb{p.r, p.g, p.b}, 24)) ++count;
        }
    std::printf("%ld\n", count * 1000 / (long(grab.areaWidth) * grab.areaHeight));
    return 0;
}

int glow(Display* display, Window window, const char* shotPath) {
    auto shot = testing_support::readIndexedPng(shotPath);
    if (!shot || shot->width != 320 || shot->height != 200) {
        std::fprintf(stderr, "%s is not a 320 x 200 indexed shot\n", shotPath);
        return 2;
    }
    Capture grab;
    if (!capture(display, window, grab)) return 2;
    const auto litAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= 320 || y >= 200) return false;
        const auto& p = shot->palette.at(shot->pixel(x, y));
        return p.r + p.g + p.b > 0;
    };
    long dark = 0, glowing = 0;
    for (int y = 0; y < grab.areaHeight; ++y)
        for (int x = 0; x < grab.areaWidth; ++x) {
            const int sx = x * 320 / grab.areaWidth, sy = y * 200 / grab.areaHeight;
            bool nearLight = false;
            for (int dy = -1; dy <= 1 && !nearLight; ++dy)
                for (int dx = -1; dx <= 1 && !nearLight; ++dx) nearLight = litAt(sx + dx, sy + dy);
            if (nearLight) continue;
            ++dark;
            if (brightness(grab.at(grab.left + x, grab.top + y)) > 6) ++glowing;
        }
    std::printf("%ld of %ld pixels far from the shot's light are lit\n", glowing, dark);
    return glowing >= 100 ? 0 : 1;
}

// Reads an RGB or RGBA PNG as RGBA.
bool readRgbaPng(const char* path, int& side, std::vector<unsigned char>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
    side = static_cast<int>(image.width);
    return image.width == image.height;
}

// _NET_WM_ICON is a list of icons, each its width, its height and then one
// ARGB word a pixel (a long each, as Xlib hands 32-bit properties back).
int icon(Display* display, Window window, const char* iconPath) {
    int side = 0;
    std::vector<unsigned char> expected;
    if (!readRgbaPng(iconPath, side, expected)) {
        std::fprintf(stderr, "%s is not a square PNG file\n", iconPath);
        return 2;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &items, &after,
                           &value) != Success ||
        !value || format != 32) {
        if (value) XFree(value);
        std::fprintf(stderr, "the window has no _NET_WM_ICON\n");
        return 1;
    }
    const auto* words = reinterpret_cast<const unsigned long*>(value);
    int status = 1;
    std::string sizes;
    for (unsigned long at = 0; at + 2 <= items;) {
        const unsigned long width = words[at], height = words[at + 1];
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(width) + " x " + std::to_string(height);
        if (at + 2 + width * height > items) break;
        if (width == static_cast<unsigned long>(side) && height == static_cast<unsigned long>(side)) {
            long wrong = 0;
            for (unsigned long i = 0; i < width * height; ++i) {
                const unsigned long argb = words[at + 2 + i];
                const unsigned char* want = &expected[i * 4];
                const unsigned long wanted = (static_cast<unsigned long>(want[3]) << 24) |
                                             (static_cast<unsigned long>(want[0]) << 16) |
                                             (static_cast<unsigned long>(want[1]) << 8) | want[2];
                if ((argb & 0xffffffffUL) != wanted) ++wrong;
            }
            std::printf("icon %lu x %lu: %ld of its pixels differ from %s\n", width, height, wrong, iconPath);
            if (wrong == 0) status = 0;
        }
        at += 2 + width * height;
    }
    XFree(value);
    if (status != 0) std::fprintf(stderr, "no icon of %d x %d with the file's pixels (sizes: %s)\n", side, side,
                                  sizes.c_str());
    return status;
}

int compare(Display* display, Window window, const char* shotPath, const char* keepPath) {
    auto shot = testing_support::readIndexedPng(shotPath);
    if (!shot || shot->width != 320 || shot->height != 200) {
        std::fprintf(stderr, "%s is not a 320 x 200 indexed shot\n", shotPath);
        return 2;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 2;
    const int width = attributes.width, height = attributes.height;
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "cannot read the window's picture\n");
        return 1;
    }
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    auto at = [&](int x, int y) {
        unsigned long p = XGetPixel(image, x, y);
        return Rgb{int((p & image->red_mask) >> __builtin_ctzl(image->red_mask)),
                   int((p & image->green_mask) >> __builtin_ctzl(image->green_mask)),
                   int((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask))};
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = at(x, y);
            unsigned char* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            out[0] = static_cast<unsigned char>(c.r);
            out[1] = static_cast<unsigned char>(c.g);
            out[2] = static_cast<unsigned char>(c.b);
        }
    if (keepPath) writeRgbPng(keepPath, width, height, rgb);

    // The 4:3 picture area, centred; the bars around it are black.
    const double scale = std::min(width / 4.0, height / 3.0);
    const int areaWidth = static_cast<int>(std::lround(4 * scale));
    const int areaHeight = static_cast<int>(std::lround(3 * scale));
    const int left = (width - areaWidth) / 2, top = (height - areaHeight) / 2;

    long matched = 0, checked = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            int wx = left + static_cast<int>((x + 0.5) * areaWidth / 320.0);
            int wy = top + static_cast<int>((y + 0.5) * areaHeight / 200.0);
            const auto& p = shot->palette.at(shot->pixel(x, y));
            ++checked;
            if (close(at(wx, wy), Rgb{p.r, p.g, p.b}, 24)) ++matched;
        }
    long barPixels = 0, blackBarPixels = 0;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            bool inArea = x >= left + 2 && x < left + areaWidth - 2 && y >= top + 2 && y < top + areaHeight - 2;
            bool nearEdge = x >= left - 2 && x < left + areaWidth + 2 && y >= top - 2 && y < top + areaHeight + 2;
            if (inArea || nearEdge) continue;
            ++barPixels;
            if (close(at(x, y), Rgb{0, 0, 0}, 8)) ++blackBarPixels;
        }
    XDestroyImage(image);
    const double share = double(matched) / double(checked);
    std::printf("window %dx%d, picture %dx%d at (%d,%d): %.2f%% of the shot's pixels match, %ld of %ld bar samples black\n",
                width, height, areaWidth, areaHeight, left, top, 100 * share, blackBarPixels, barPixels);
    return share >= 0.98 && blackBarPixels == barPixels ? 0 : 1;
}

// The notice's letters are white, and the bars are black but for them.
int notice(Display* display, Window window) {
    Capture shot;
    if (!capture(display, window, shot)) return 2;
    long lit = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const bool inPicture = x >= shot.left - 1 && x < shot.left + shot.areaWidth + 1 && y >= shot.top - 1 &&
                                   y < shot.top + shot.areaHeight + 1;
            if (!inPicture && close(shot.at(x, y), Rgb{255, 255, 255}, 16)) ++lit;
        }
    std::printf("%ld white pixels in the bars\n", lit);
    return lit >= 100 ? 0 : 1;
}

int samePicture(const char* first, const char* second) {
    auto a = testing_support::readIndexedPng(first);
    auto b = testing_support::readIndexedPng(second);
    if (!a || !b) {
        std::fprintf(stderr, "cannot read %s as an indexed PNG\n", a ? second : first);
        return 2;
    }
    if (a->width != b->width || a->height != b->height) {
        std::fprintf(stderr, "%dx%d against %dx%d\n", a->width, a->height, b->width, b->height);
        return 1;
    }
    long differ = 0;
    for (std::size_t i = 0; i < a->pixels.size(); ++i) {
        const auto& ca = a->palette.at(a->pixels[i]);
        const auto& cb = b->palette.at(b->pixels[i]);
        if (!(ca == cb)) ++differ;
    }
    if (differ) std::fprintf(stderr, "%ld pixels differ\n", differ);
    return differ == 0 ? 0 : 1;
}

int requestClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}

// The window's picture as raw bytes, for telling whether it changed.
std::vector<char> snapshot(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> bytes(image->data, image->data + static_cast<std::size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return bytes;
}

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int stillFor(Display* display, Window window, double seconds) {
    const std::vector<char> first = snapshot(display, window);
    const double start = nowMs();
    while (nowMs() - start < seconds * 1000) {
        if (snapshot(display, window) != first) {
            std::fprintf(stderr, "the picture changed after %.0f ms\n", nowMs() - start);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return first.empty() ? 2 : 0;
}

int unfocus(Display* display) {
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    return 0;
}

int latency(Display* display, Window window, int presses) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "no XTest on this display\n");
        return 2;
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    std::vector<double> measured;
    for (int i = 0; i < presses; ++i) {
        const std::vector<char> before = snapshot(display, window);
        const KeyCode key = XKeysymToKeycode(display, i % 2 == 0 ? XK_Down : XK_Up);
        const double start = nowMs();
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        XFlush(display);
        double changedAfter = -1;
        while (nowMs() - start < 1000) {
            if (snapshot(display, window) != before) {
                changedAfter = nowMs() - start;
                break;
            }
        }
        if (changedAfter < 0) {
            std::fprintf(stderr, "the picture did not change within 1 s\n");
            return 1;
        }
        measured.push_back(changedAfter);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::sort(measured.begin(), measured.end());
    std::printf("key to changed picture over %d presses: median %.1f ms, worst %.1f ms\n", presses,
                measured[measured.size() / 2], measured.back());
    return 0;
}

int firstPicture(Display* display, const std::string& name, long long startNs) {
    timespec begin{};
    clock_gettime(CLOCK_REALTIME, &begin);
    for (;;) {
        if (Window w = findByName(display, DefaultRootWindow(display), name)) {
            const std::vector<char> bytes = snapshot(display, w);
            bool drawn = false;
            for (char b : bytes) drawn = drawn || b != 0;
            if (drawn) break;
        }
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        // Ten seconds from now, not from T0: a start may include a build.
        if (t.tv_sec - begin.tv_sec > 10) {
            std::fprintf(stderr, "no picture within 10 s\n");
            return 1;
        }
    }
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    std::printf("first picture after %.1f ms\n", (t.tv_sec * 1000000000LL + t.tv_nsec - startNs) / 1e6);
    return 0;
}

// The colour at (x, y) of the window.
Rgb pixelAt(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {0, 0, 0};
    unsigned long p = XGetPixel(image, 0, 0);
    Rgb c{int((p & image->red_mask) >> __builtin_ctzl(image->red_mask)),
          int((p & image->green_mask) >> __builtin_ctzl(image->green_mask)),
          int((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask))};
    XDestroyImage(image);
    return c;
}

bool isRed(const Rgb& c) { return c.r > 128 && c.g < 64 && c.b < 64; }

// The wipe draws 200 red rows and then 200 black ones, each row followed by
// the same pause; from the first red row shown to the last black row shown
// are 399 of the 400 pauses.
int wipe(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 2;
    const double scale = std::min(attributes.width / 4.0, attributes.height / 3.0);
    const int areaHeight = static_cast<int>(std::lround(3 * scale));
    const int top = (attributes.height - areaHeight) / 2, x = attributes.width / 2;
    const int bottom = top + areaHeight - 1;
    const double deadline = nowMs() + 20000;
    while (!isRed(pixelAt(display, window, x, top)))
        if (nowMs() > deadline) return 1;
    const double start = nowMs();
    while (!isRed(pixelAt(display, window, x, bottom)))
        if (nowMs() > deadline) return 1;
    while (isRed(pixelAt(display, window, x, bottom)))
        if (nowMs() > deadline) return 1;
    std::printf("title wipe: %.1f ms from the first red row to the last black row (399 row pauses)\n",
                nowMs() - start);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_probe find NAME SECONDS | compare ID SHOT.png [OUT] | close ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_probe: no display\n");
        return 2;
    }
    const std::string command = argv[1];
    int status = 2;
    if (command == "find" && argc == 4) status = find(display, argv[2], std::atof(argv[3]));
    if (command == "compare" && (argc == 4 || argc == 5))
        status = compare(display, std::strtoul(argv[2], nullptr, 0), argv[3], argc == 5 ? argv[4] : nullptr);
    if (command == "latency" && argc == 4)
        status = latency(display, std::strtoul(argv[2], nullptr, 0), std::max(1, std::atoi(argv[3])));
    if (command == "first-picture" && argc == 4) status = firstPicture(display, argv[2], std::atoll(argv[3]));
    if (command == "unfocus" && argc == 2) status = unfocus(display);
    if (command == "still" && argc == 4)
        status = stillFor(display, std::strtoul(argv[2], nullptr, 0), std::atof(argv[3]));
    if (command == "wipe" && argc == 3) status = wipe(display, std::strtoul(argv[2], nullptr, 0));
    if (command == "close" && argc == 3) status = requestClose(display, std::strtoul(argv[2], nullptr, 0));
    if (command == "scanlines" && (argc == 3 || argc == 4))
        status = scanlines(display, std::strtoul(argv[2], nullptr, 0), argc == 4 ? argv[3] : nullptr);
    if (command == "blended" && argc == 4) status = blended(display, std::strtoul(argv[2], nullptr, 0), argv[3]);
    if (command == "glow" && argc == 4) status = glow(display, std::strtoul(argv[2], nullptr, 0), argv[3]);
    if (command == "notice" && argc == 3) status = notice(display, std::strtoul(argv[2], nullptr, 0));
    if (command == "same-picture" && argc == 4) status = samePicture(argv[2], argv[3]);
    if (command == "icon" && argc == 4) status = icon(display, std::strtoul(argv[2], nullptr, 0), argv[3]);
    XCloseDisplay(display);
    return status;
}

// The window backend: SDL2 video, keyboard and audio for a normal run of a program.
// The 320 x 200 picture (or the 80 x 25 text screen) is shown at 4:3 in a
// resizable window titled after the program, with the program's icon; Alt+Enter
// and F11 toggle fullscreen, F9 turns to the next way of drawing the picture,
// F12 saves a screenshot (the title says where for a moment), Ctrl+F10 mutes,
// Ctrl+F9 and Ctrl+F11 turn the volume down and up; each but fullscreen, and
// Backend::notify, shows a notice for a moment (notice.h) unless the settings
// turn them off. Closing the window ends the program with status 0. Gamepads
// give the game's keys (gamepads.h). What the player changes with the window's
// keys, and the window's size once a resize has ended, is saved in the host's
// settings file when the options name one.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/host_settings/host_settings.h"
#include "platform/program.h"

namespace platform {

struct WindowOptions {
    // Without video the backend keeps only its clock and sleeping: no window, no
    // keys. Used to measure the sleep path on machines without a display.
    bool video = true;
    // Draw through OpenGL where it is available (with the display's vsync);
    // otherwise, or when this is off, through SDL's software renderer.
    bool accelerated = true;
    // Without audio, or when no sound device opens, the run is silent.
    bool audio = true;
    // The host's settings: what the file held at start, and what is in force,
    // which the command line may have changed for the run. In force: the
    // volume and mute (Ctrl+F10), how the picture is drawn (F9 turns to the
    // next: whole-number enlargement then a smooth step to the window's size,
    // bilinear throughout, or with scanlines and a glow), fullscreen at start
    // (F11 and Alt+Enter toggle it), whether the clock and the sound stop while
    // the window has lost the focus or is minimised, and the window's inner
    // size (0 x 0 for its own default, about three quarters of the display).
    RunSettings settings = {};
    // A window of scale x 320 by scale x 240 pixels, as large as fits when it
    // does not; 0 for the size in the settings.
    int scale = 0;
    // Where F12 saves screenshots, made when missing.
    std::string screenshotFolder = ".";
    // The host's settings file, where a change made in the window is saved;
    // without one nothing is saved.
    std::optional<std::filesystem::path> settingsFile = {};
    // How it was found at start, which says what a save may do with it
    // (settings_file.h).
    FileFound settingsFound = FileFound::whole;
};

// The window's messages start with the program's name, and its screenshots are
// "<name>-0001.png" and so on. Throws BackendUnavailable, naming the cause, when
// no window can be opened.
std::unique_ptr<Backend> makeWindowBackend(const ProgramInfo& program, const WindowOptions& options = {});

}  // namespace platform

// The browser backend: the program runs in a page (page/), its picture on a
// canvas, its keys from the page's keyboard events, its tones played by the
// browser's oscillators, and its files in memory, with its data file kept in the site's
// storage, and, where the program asks for them, the host's settings too.
// While the tab is hidden the program's clock stands still.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/program.h"
#include "platform/services/platform.h"

namespace platform::web {

class KeptSettings;

struct WebOptions {
    // Keep the host's settings (platform/host_settings/host_settings.h) in the site's storage
    // as the desktop keeps them in a file: the same text under the key
    // "FOLDER:settings.toml", FOLDER being the program's settings folder. Its
    // volume, mute and display mode are in force, and the page's mute and
    // display mode saved as the player changes them; fullscreen is saved too
    // but never restored, since a page may go fullscreen only at a key or a
    // click. Null for none: storedHostSettings (web_settings.h, in the
    // library platform_web_settings) to keep them.
    std::unique_ptr<KeptSettings> (*hostSettings)(const std::string& key, const ProgramInfo& program) = nullptr;
};

// Runs `program`, described by `info`, on the browser backend as
// platform::runToEnd runs the native programs, then tells the page that the
// program has ended. Returns the exit status.
int runInBrowser(const ProgramInfo& info, const std::function<void(Platform&)>& program,
                 const WebOptions& options = {});

}  // namespace platform::web

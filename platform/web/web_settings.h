// The host's settings (platform/host_settings/) kept in the site's storage by
// the browser backend, for a program that asks for them (WebOptions): a
// library of its own, so that a program that keeps none carries none of the
// settings' code (their TOML reader and writer above all).
#pragma once

#include <memory>
#include <string>

#include "platform/program.h"

namespace platform::web {

class KeptSettings {
public:
    virtual ~KeptSettings() = default;
    // The sound's level (0 to 1) from the settings' volume.
    virtual double level() const = 0;
    // Saves what the player has changed on the page since the last look, if
    // it is time for a look at `nowMs`.
    virtual void look(double nowMs) = 0;
};

// The settings stored under `key` (the desktop's settings.toml text, with
// only what applies in a browser), put in force on the page; the program's
// name starts the lines on standard error about what was refused, and its
// title is the one the stored text names.
std::unique_ptr<KeptSettings> storedHostSettings(const std::string& key, const ProgramInfo& program);

}  // namespace platform::web

// The window backend: SDL2 video, keyboard and audio for a normal run of the game.
#pragma once

#include <memory>
#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> makeWindowBackend();

}  // namespace platform

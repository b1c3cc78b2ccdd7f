// Silencing ALSA's messages (see alsa_quiet.h). The library is opened by name, as
// SDL opens it, so the program does not need it: the handler is set on the very
// copy SDL will use.
#include "platform/window/alsa_quiet.h"

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#define PLATFORM_HAVE_DLOPEN 1
#endif

namespace platform {

#ifdef PLATFORM_HAVE_DLOPEN
namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silenceAlsaMessages() {
    // Kept open for the rest of the run, so that the handler stays set.
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&ignoreAlsaMessage);
}
#else
void silenceAlsaMessages() {}  // no ALSA where there is no dlopen
#endif

}  // namespace platform

// How both programs run their body on a backend (see run_to_end.h).
#include "platform/system/run_to_end.h"

#include <cstdio>
#include <exception>
#include <new>

namespace platform {

int runToEnd(std::string_view name, Backend& backend, const std::function<void()>& body) {
    try {
        body();
        backend.finish(0);
        return 0;
    } catch (const ProgramEnd& end) {
        backend.finish(end.status);
        return end.status;
    } catch (const std::bad_alloc&) {
        backend.finish(1);
        throw;
    } catch (const std::exception& e) {
        backend.finish(1);
        std::fprintf(stderr, "%.*s: %s\n", int(name.size()), name.data(), e.what());
        return 1;
    }
}

}  // namespace platform

// pacer in the browser: the delay set-up tool on the browser backend.
#include "pacer/pacer.h"
#include "pacer/program_info.h"
#include "platform/web/web.h"

int main() {
    return platform::web::runInBrowser(pacer::kProgramInfo, [](platform::Platform& io) { pacer::runPacer(io); });
}

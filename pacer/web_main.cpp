// pacer in the browser: the delay set-up tool on the browser backend.
#include "pacer/pacer.h"
#include "platform/web/web.h"

int main() { return platform::web::runInBrowser("PACER", [](platform::Platform& io) { pacer::runPacer(io); }); }

#include "pacer/pacer.h"

namespace pacer {

void runPacer(platform::Platform& io) {
    io.clearScreen();
    io.setTextScreen();
    io.endProgram();
}

}  // namespace pacer

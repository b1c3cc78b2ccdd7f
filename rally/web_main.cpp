// rally in the browser: the game on the browser backend.
#include "platform/web/web.h"
#include "platform/web/web_settings.h"
#include "rally/program_info.h"
#include "rally/shell/shell.h"

int main() {
    return platform::web::runInBrowser(
        rally::kProgramInfo,
        [](platform::Platform& io) {
            rally::Game game{{}, io};
            rally::runRally(game);
        },
        {.hostSettings = platform::web::storedHostSettings});
}

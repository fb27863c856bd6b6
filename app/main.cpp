#include <cstdio>
#include <cstring>

#include "app/run.h"
#include "platform/sdl/window_start.h"
#include "platform/windows.h"

namespace {

const char kUsage[] =
    "Usage: vrok [--window | --help | --version]\n"
    "Vrok: walk, jump and blow bubbles at the enemies on one screen of bricks.\n"
    "\n"
    "  --window    start in a window instead of full screen\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Keys: Left/Right walk, Up jumps, Space blows a bubble, Return starts the game,\n"
    "Escape or F12 ends it. Alt+Enter or F11 switches between full screen and a\n"
    "window. A game pad plays too: see the manual page, vrok(6).\n";

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::printf("vrok %s\n", VROK_VERSION);
            return 0;
        }
        if (std::strcmp(argument, "--window") == 0) {
            SdlStartInWindow(true);
            continue;
        }
        std::fprintf(stderr, "vrok: unknown argument '%s' (see 'vrok --help')\n", argument);
        return 2;
    }
    return WinMain(GetProgramModule(), nullptr, "", SW_SHOWDEFAULT);
}

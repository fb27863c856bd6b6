#include <csignal>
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

// The terminal closing (SIGHUP) asks the run to stop as SIGTERM does: it is passed on as
// SIGTERM, whose handling (a clean end once the backend has started) applies unchanged.
extern "C" void StopAsTerminated(int) {
    std::raise(SIGTERM);
}

void TreatHangUpAsTerminate() {
    struct sigaction current {};
    // A hang-up ignored from the start (nohup) stays ignored.
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        return;
    struct sigaction stop {};
    stop.sa_handler = StopAsTerminated;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGHUP, &stop, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    TreatHangUpAsTerminate();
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

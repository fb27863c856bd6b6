#include <csignal>

#include "app/run.h"
#include "platform/windows.h"

namespace {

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

int main() {
    TreatHangUpAsTerminate();
    return WinMain(GetProgramModule(), nullptr, "", SW_SHOWDEFAULT);
}

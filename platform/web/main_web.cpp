// The program's entry in the browser: the page calls it once it has set itself up, and when
// it returns the run has ended. A page has no command line to read.

#include "app/run.h"
#include "platform/windows.h"

int main() {
    return WinMain(GetProgramModule(), nullptr, "", SW_SHOWDEFAULT);
}

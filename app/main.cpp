#include "app/run.h"
#include "platform/windows.h"

int main() {
    return WinMain(GetProgramModule(), nullptr, "", SW_SHOWDEFAULT);
}

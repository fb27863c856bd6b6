// Modal dialogs in the browser: not shown yet; the run goes on with its defaults.

#include "platform/common/dialog_model.h"
#include "platform/dialog.h"

std::intptr_t RunModalDialog(ModuleHandle, int, WindowHandle, WindowProcedure, LPARAM) {
    return -1;
}

#include "platform/null/null_state.h"

#include "platform/null/null_dialog.h"
#include "platform/windows.h"

NullState& NullBackend() {
    static NullState state;
    return state;
}

std::uintptr_t NullNewHandleValue() {
    // Spaced by 16 and starting well above 0, so that no handle is null or looks like a
    // small integer.
    static std::uintptr_t next = 0x10000;
    next += 16;
    return next;
}

void NullReset() {
    NullBackend() = NullState{};
    NullDialogReset();
    SetFontSmoothing(1);
}

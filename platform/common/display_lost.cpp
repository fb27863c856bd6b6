/*
 * Keeps one display-lost callback. Running it clears it first, so each setting fires at most once.
 */
#include "platform/common/display_lost.h"

#include "platform/windows.h"

namespace {
void (*displayLostAction)() = nullptr;
} // namespace

void SetDisplayLostAction(void (*action)()) {
    displayLostAction = action;
}

void RunDisplayLostAction() {
    void (*const action)() = displayLostAction;
    displayLostAction = nullptr;
    if (action != nullptr)
        action();
}

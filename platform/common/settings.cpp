#include "platform/windows.h"

namespace {
// Held for this process only: switching it never reaches the user's desktop settings.
// Smoothing starts on, as on a desktop where it is the default.
std::uint32_t fontSmoothing = 1;
} // namespace

bool GetFontSmoothing(std::uint32_t* enabled) {
    if (enabled == nullptr)
        return false;
    *enabled = fontSmoothing;
    return true;
}

void SetFontSmoothing(std::uint32_t enabled) { fontSmoothing = enabled != 0 ? 1 : 0; }

#pragma once
// What the dialog windows that a player sees do alike on every backend (internal to
// platform/): loading the dialog, its font, and how often its loop looks at its input.

#include <memory>

#include "platform/common/dialog_model.h"
#include "platform/text.h"

// LoadDialogModel that, when the dialog is missing or malformed, also says on stderr that it
// cannot be shown.
bool LoadShownDialogModel(int templateId, WindowProcedure procedure, DialogModel* model);

struct DialogFontDeleter {
    void operator()(PlatformFont* font) const { DeletePlatformFont(font); }
};

// The font made from the dialog's template, and the height of a line of its text in pixels.
struct DialogFont {
    std::unique_ptr<PlatformFont, DialogFontDeleter> font;
    int textHeight = 0;
};

// Makes the dialog's font and sets it on `model` (its base units, and so its window's place).
DialogFont MakeDialogFont(DialogModel& model);

// Waiting for input wakes up this often even when nothing happens (milliseconds), and more
// often while the caption is dragged, so that the window follows the pointer.
constexpr int kDialogIdleWaitMs = 100;
constexpr int kDialogDragWaitMs = 10;

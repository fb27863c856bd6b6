/*
 * Loads a dialog and reports on stderr when it cannot be shown, and makes the dialog's font,
 * setting it on the model before measuring its line height.
 */
#include "platform/common/dialog_window.h"

#include <cstdio>

#include "platform/common/dialog_draw.h"

bool LoadShownDialogModel(int templateId, WindowProcedure procedure, DialogModel* model) {
    if (LoadDialogModel(templateId, procedure, model))
        return true;
    std::fprintf(stderr, "vrok: dialog %d is missing or malformed; it cannot be shown\n",
                 templateId);
    return false;
}

DialogFont MakeDialogFont(DialogModel& model) {
    DialogFont made;
    made.font.reset(CreateDialogFont(model));
    SetDialogFont(model, made.font.get());
    made.textHeight = DialogTextHeight(model, made.font.get());
    return made;
}

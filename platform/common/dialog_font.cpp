/*
 * Creates the dialog's font and sets the model's base units from it; SetDialogFont must run before
 * DialogTextHeight, whose fallback reads those units.
 */
#include "platform/common/dialog_font.h"

#include "platform/common/dialog_draw.h"

DialogFont MakeDialogFont(DialogModel& model) {
    DialogFont made;
    made.font.reset(CreateDialogFont(model));
    SetDialogFont(model, made.font.get());
    made.textHeight = DialogTextHeight(model, made.font.get());
    return made;
}

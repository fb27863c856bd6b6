// What a dialog procedure does to its dialog and controls, the same for both backends: the
// calls change the running dialog's model, and the backend shows the model as it stands.

#include <string>

#include "platform/common/dialog_model.h"
#include "platform/dialog.h"

bool EndModalDialog(WindowHandle dialog, std::intptr_t result) {
    DialogModel* model = FindDialog(dialog);
    if (model == nullptr)
        return false;
    // The dialog closes once the procedure has returned; the latest result counts.
    model->ended = true;
    model->result = result;
    return true;
}

WindowHandle GetDialogControl(WindowHandle dialog, int id) {
    DialogModel* model = FindDialog(dialog);
    if (model == nullptr)
        return nullptr;
    for (const DialogControl& control : model->controls)
        if (control.id == id)
            return control.handle;
    return nullptr;
}

LRESULT SendControlMessage(WindowHandle control, std::uint32_t message, WPARAM wParam,
                           LPARAM lParam) {
    DialogModel* model = nullptr;
    DialogControl* target = FindDialogControl(control, &model);
    if (target == nullptr)
        return 0;
    switch (message) {
    case BM_GETCHECK:
        return IsCheckKind(target->style) ? target->checked : BST_UNCHECKED;
    case BM_SETCHECK:
        // Two-state buttons: anything but unchecked shows the check. Push buttons and group
        // boxes have no check.
        if (IsCheckKind(target->style)) {
            target->checked = wParam != 0 ? BST_CHECKED : BST_UNCHECKED;
            ++model->revision;
        }
        return 0;
    case BM_SETSTYLE:
        // Only the kind changes; the flat look and the other flags stay.
        target->style =
            (target->style & ~BS_TYPEMASK) | (static_cast<std::uint32_t>(wParam) & BS_TYPEMASK);
        if (lParam != 0)
            ++model->revision;
        return 0;
    default:
        return 0;
    }
}

bool EnableControl(WindowHandle control, bool enable) {
    DialogModel* model = nullptr;
    DialogControl* target = FindDialogControl(control, &model);
    if (target == nullptr)
        return false;
    const bool wasDisabled = !ControlEnabled(*target);
    if (enable)
        target->style &= ~WS_DISABLED;
    else
        target->style |= WS_DISABLED;
    ++model->revision;
    return wasDisabled;
}

bool SetControlText(WindowHandle control, const char* text) {
    DialogModel* model = nullptr;
    DialogControl* target = FindDialogControl(control, &model);
    if (target == nullptr)
        return false;
    target->text = text != nullptr ? text : "";
    ++model->revision;
    return true;
}

bool PlaceDialog(WindowHandle dialog, int x, int y, int width, int height) {
    DialogModel* model = FindDialog(dialog);
    if (model == nullptr)
        return false;
    model->window = {x, y, width > 0 ? width : 0, height > 0 ? height : 0};
    ++model->revision;
    return true;
}

bool PostDialogMessage(WindowHandle dialog, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    DialogModel* model = FindDialog(dialog);
    if (model == nullptr)
        return false;
    model->posted.push_back({dialog, message, wParam, lParam});
    return true;
}

bool FillDialogFrame(WindowHandle dialog, int systemColour) {
    DialogModel* model = FindDialog(dialog);
    std::uint32_t colour = 0;
    if (model == nullptr || !SystemColour(systemColour, &colour))
        return false;
    model->frameLook = DialogFrameLook::Filled;
    model->frameColour = colour;
    ++model->revision;
    return true;
}

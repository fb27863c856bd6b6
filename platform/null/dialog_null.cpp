// Modal dialogs of the headless backend: the dialog model of platform/common, driven by the
// test's script instead of a mouse and keyboard, with a record of what it showed.

#include <memory>

#include "platform/common/dialog_model.h"
#include "platform/dialog.h"
#include "platform/null/null_dialog.h"
#include "platform/text.h"

namespace {

struct NullDialogState {
    std::vector<NullDialogAction> script;
    bool failing = false;
    NullDialogRecord record;
};

NullDialogState& State() {
    static NullDialogState state;
    return state;
}

struct FontDeleter {
    void operator()(PlatformFont* font) const { DeletePlatformFont(font); }
};

std::vector<NullDialogControl> Snapshot(const DialogModel& model) {
    std::vector<NullDialogControl> controls;
    for (const DialogControl& control : model.controls)
        controls.push_back(
            {control.id, control.style, control.text, control.checked, ControlEnabled(control)});
    return controls;
}

DialogPoint ControlCentre(const DialogModel& model, const DialogControl& control) {
    const DialogRect rect = ControlRect(model, control);
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// One scripted action, delivered as the SDL dialog delivers the same input. `drag` is where
// the mouse goes while a drag from the caption runs.
void Perform(DialogModel& model, const NullDialogAction& action, DialogPoint* drag) {
    switch (action.kind) {
    case NullDialogActionKind::Click: {
        for (const DialogControl& control : model.controls) {
            if (control.id != action.controlId)
                continue;
            // Pressed and released at the control's centre: whatever takes the press there
            // gets it, the surface when the control is disabled or a group box.
            const DialogPoint centre = ControlCentre(model, control);
            const int hit = HitTestDialog(model, centre);
            *drag = {0, 0};
            if (hit >= 0)
                ClickDialogControl(model, hit);
            else
                PressDialogSurface(model, centre);
            return;
        }
        return; // no such control: nothing to press
    }
    case NullDialogActionKind::Enter:
        PressDialogEnter(model);
        return;
    case NullDialogActionKind::Escape:
    case NullDialogActionKind::Close:
        CancelDialog(model);
        return;
    case NullDialogActionKind::PressSurface: {
        // A control at that point takes the press as a click, as it would on a screen.
        const int hit = HitTestDialog(model, {action.x, action.y});
        *drag = {action.dx, action.dy};
        if (hit >= 0)
            ClickDialogControl(model, hit);
        else
            PressDialogSurface(model, {action.x, action.y});
        return;
    }
    }
}

} // namespace

std::intptr_t RunModalDialog(ModuleHandle, int templateId, WindowHandle, WindowProcedure procedure,
                             LPARAM parameter) {
    NullDialogState& state = State();
    const std::vector<NullDialogAction> script = std::move(state.script);
    state.script.clear();
    NullDialogRecord& record = state.record;
    record = NullDialogRecord{};
    record.templateId = templateId;

    DialogModel model;
    if (state.failing || !LoadDialogModel(templateId, procedure, &model))
        return -1;
    {
        const std::unique_ptr<PlatformFont, FontDeleter> font(CreateDialogFont(model));
        SetDialogFont(model, font.get());
    }
    const DialogRegistration registration(model);
    record.created = true;
    record.caption = model.caption;
    record.baseX = model.baseX;
    record.baseY = model.baseY;

    DialogPoint drag{0, 0};
    model.watcher = [&record](const Message& message) {
        record.messages.push_back({message.message, message.wParam, message.lParam});
    };
    model.dragFromCaption = [&record, &drag](DialogModel& dragged) {
        // The mouse moves by the scripted amount, then the button comes up.
        ++record.drags;
        dragged.window.x += drag.x;
        dragged.window.y += drag.y;
        ++dragged.revision;
    };

    StartDialog(model, parameter);
    record.controlsAtOpen = Snapshot(model);
    record.shown = !model.ended;
    record.endedAtAction = -1;

    const int count = static_cast<int>(script.size());
    for (int i = 0; i < count && !model.ended; ++i) {
        Perform(model, script[i], &drag);
        record.endedAtAction = i;
    }
    if (!model.ended) {
        PressDialogEnter(model);
        record.endedAtAction = count;
    }
    if (!model.ended) {
        model.ended = true;
        model.result = 0;
        record.forcedEnd = true;
        record.endedAtAction = count + 1;
    }

    record.ended = !record.forcedEnd;
    record.result = model.result;
    record.controls = Snapshot(model);
    record.x = model.window.x;
    record.y = model.window.y;
    record.width = model.window.width;
    record.height = model.window.height;
    record.frameFilled = model.frameLook == DialogFrameLook::Filled;
    record.frameColour = model.frameColour;
    record.frameStandard = model.frameLook == DialogFrameLook::Standard;
    model.watcher = nullptr;
    return model.result;
}

void NullSetDialogScript(const std::vector<NullDialogAction>& actions) {
    State().script = actions;
}

void NullFailDialogs(bool fail) {
    State().failing = fail;
}

const NullDialogRecord& NullLastDialog() {
    return State().record;
}

void NullDialogReset() {
    State() = NullDialogState{};
}

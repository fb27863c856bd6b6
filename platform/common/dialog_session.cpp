/*
 * Turns a backend's mouse and key events, given in window pixels, into the model's input calls. A
 * press on a control only marks it pressed and captures the mouse; Move follows whether the
 * pointer is still over it, and Release clicks it only there. Presses elsewhere go to the caption
 * or the surface at once.
 */
#include "platform/common/dialog_session.h"

void DialogSession::Press(int windowX, int windowY) {
    lastPress_ = {windowX, windowY};
    const DialogRect client = ClientRect(model_);
    if (!client.Contains({windowX, windowY})) {
        // The caption area drags; the thin frame around the dialog does nothing.
        const DialogRect caption{kDialogFrame, kDialogFrame, model_.window.width - 2 * kDialogFrame,
                                 kDialogCaption};
        if (caption.Contains({windowX, windowY}))
            PressDialogCaption(model_, {model_.window.x + windowX, model_.window.y + windowY});
        return;
    }
    const DialogPoint point = ToClient(windowX, windowY);
    const int hit = HitTestDialog(model_, point);
    if (hit < 0) {
        PressDialogSurface(model_, point);
        return;
    }
    // Buttons act on release over them, and show themselves pushed until then.
    pressed_ = hit;
    pressedInside_ = true;
    Capture(true);
    // Redraws the control pushed.
    ++model_.revision;
}

void DialogSession::Move(int windowX, int windowY) {
    if (pressed_ < 0)
        return;
    const bool inside = PressedControlContains(windowX, windowY);
    // The revision is bumped only when the pointer crosses the control's edge, not on every move.
    if (inside != pressedInside_) {
        pressedInside_ = inside;
        ++model_.revision;
    }
}

void DialogSession::Release(int windowX, int windowY) {
    if (pressed_ < 0)
        return;
    // Copied first, because EndPress resets pressed_ to -1.
    const int control = pressed_;
    const bool inside = PressedControlContains(windowX, windowY);
    EndPress();
    if (inside)
        ClickDialogControl(model_, control);
}

void DialogSession::Enter() {
    PressDialogEnter(model_);
}

void DialogSession::Escape() {
    // While a button is held, Escape only drops the press without a click; otherwise it cancels
    // the dialog.
    if (pressed_ >= 0)
        EndPress();
    else
        CancelDialog(model_);
}

void DialogSession::Close() {
    CancelDialog(model_);
}

DialogPoint DialogSession::ToClient(int windowX, int windowY) const {
    const DialogRect client = ClientRect(model_);
    return {windowX - client.x, windowY - client.y};
}

bool DialogSession::PressedControlContains(int windowX, int windowY) const {
    // Also guards an index left stale by a change to the controls.
    if (pressed_ < 0 || pressed_ >= static_cast<int>(model_.controls.size()))
        return false;
    return ControlRect(model_, model_.controls[pressed_]).Contains(ToClient(windowX, windowY));
}

void DialogSession::EndPress() {
    pressed_ = -1;
    pressedInside_ = false;
    Capture(false);
    ++model_.revision;
}

void DialogSession::Capture(bool on) {
    if (captureMouse)
        captureMouse(on);
}

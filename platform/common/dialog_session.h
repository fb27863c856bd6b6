#pragma once
// The input side of a dialog that a backend shows itself: presses, moves and releases of the
// mouse (or a finger) in window coordinates, and the keys a dialog answers, turned into the
// model's input. A press and release on a control clicks it, and the control shows itself
// pushed while the press is held over it; a press on the free surface goes to the procedure;
// a press in the caption area asks for a drag. Only the files of platform/ see this header.

#include <functional>

#include "platform/common/dialog_draw.h"
#include "platform/common/dialog_model.h"

class DialogSession {
  public:
    explicit DialogSession(DialogModel& model) : model_(model) {}

    // Told true when a press on a control begins (the mouse should stay with the window until
    // it is released, wherever it goes) and false when the press ends, before any click.
    std::function<void(bool)> captureMouse;

    // The left button (or a finger) goes down, moves while down, comes up.
    void Press(int windowX, int windowY);
    void Move(int windowX, int windowY);
    void Release(int windowX, int windowY);
    // Return and Enter: the default button.
    void Enter();
    // Escape: a press in progress is abandoned first, as with a real button; else IDCANCEL.
    void Escape();
    // The window's close command (the close button, Alt+F4): IDCANCEL.
    void Close();

    // The control held down, -1 when none, and whether the mouse is over it.
    int Pressed() const { return pressed_; }
    bool PressedInside() const { return pressedInside_; }
    // Window coordinates of the latest press: the grip of a caption drag.
    DialogPoint LastPress() const { return lastPress_; }
    // The state DrawDialog draws the dialog in, with the dialog's font.
    DialogDrawState DrawState(FontHandle font, int textHeight) const {
        return {font, textHeight, pressed_, pressedInside_};
    }

  private:
    DialogPoint ToClient(int windowX, int windowY) const;
    bool PressedControlContains(int windowX, int windowY) const;
    void EndPress();
    void Capture(bool on);

    DialogModel& model_;
    int pressed_ = -1;           // the control held down by the mouse, -1 when none
    bool pressedInside_ = false; // the mouse is over it
    DialogPoint lastPress_{0, 0};
};

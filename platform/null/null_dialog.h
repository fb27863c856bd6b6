#pragma once
// Control of the headless backend's modal dialogs, for tests: the user's actions are
// scripted, and what the dialog showed is recorded.
//
// A dialog runs the script from its first action after WM_INITDIALOG, each action delivered
// as the real dialog delivers it (a click on a disabled control or a group box is a press on
// the surface beneath, a surface press is answered by a drag when the procedure asks for
// one). When the script runs out and the dialog is still open, Enter is pressed, as a user
// who accepts the default button would; if even that leaves it open, the backend closes it
// with result 0 and records that it had to. A script is used by the next dialog only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

enum class NullDialogActionKind {
    Click,        // press and release on the control `controlId`
    Enter,        // the Return key
    Escape,       // the Escape key
    Close,        // the window's close button
    PressSurface, // press at client point (x, y) and move by (dx, dy) while held; a control
                  // there takes it as a click
};

struct NullDialogAction {
    NullDialogActionKind kind;
    int controlId = 0;
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
};

// The actions of the next dialog, in order.
void NullSetDialogScript(const std::vector<NullDialogAction>& actions);
// Makes the next dialogs fail to appear (as without a display): RunModalDialog answers -1.
void NullFailDialogs(bool fail);

// A control as the dialog showed it.
struct NullDialogControl {
    int id;
    std::uint32_t style; // the button kind in the low four bits, WS_DISABLED when greyed
    std::string text;
    LRESULT checked;
    bool enabled;
};

// One message the dialog procedure received.
struct NullDialogMessage {
    std::uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the latest dialog showed and did.
struct NullDialogRecord {
    bool created = false; // the template was found and the procedure called
    int templateId = 0;
    std::string caption;
    bool shown = false; // it became visible (the procedure did not end it in WM_INITDIALOG)
    bool ended = false; // the procedure ended it (false also when the backend had to)
    bool forcedEnd = false;
    std::intptr_t result = -1;
    // Index of the action during which it ended: -1 in WM_INITDIALOG, the script's length
    // for the Enter pressed after the script, one more for the forced end.
    int endedAtAction = -1;
    std::vector<NullDialogControl> controlsAtOpen; // after WM_INITDIALOG
    std::vector<NullDialogControl> controls;       // when it ended
    int x = 0; // the window when it ended, pixels, frame included
    int y = 0;
    int width = 0;
    int height = 0;
    int baseX = 0; // dialog base units used, pixels
    int baseY = 0;
    bool frameFilled = false; // the frame was filled by the procedure, with frameColour
    std::uint32_t frameColour = 0;
    bool frameStandard = false; // the procedure left the frame to the standard drawing
    int drags = 0;              // drags begun from the caption
    std::vector<NullDialogMessage> messages;
};
const NullDialogRecord& NullLastDialog();
// Forgets the script, the failure setting and the record.
void NullDialogReset();

#pragma once
// A running dialog as both backends keep it: its controls with their texts, checks, kinds and
// enable state, the button logic (automatic check boxes, radio groups, the default button),
// the calls of the dialog procedure with their default handling, and the messages posted to
// it. A backend adds only what the user sees and does: it turns presses and keys into the
// input calls below and draws the model. Only the files of platform/ see this header.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/common/dialog_template.h"
#include "platform/dialog.h"
#include "platform/text.h"
#include "platform/windows.h"

struct DialogControl {
    int id;
    std::uint32_t style; // WS_* bits, the button kind in the low four bits, WS_DISABLED
    std::uint32_t exStyle;
    std::string text;
    int x; // dialog units, relative to the client area
    int y;
    int width;
    int height;
    LRESULT checked; // BST_UNCHECKED or BST_CHECKED
    WindowHandle handle;
};

// What the dialog's frame and caption area shows.
enum class DialogFrameLook {
    Standard,  // the procedure left WM_NCPAINT to the default: a frame with the caption
    Filled,    // filled with `frameColour` by FillDialogFrame
    Unpainted, // the procedure handled WM_NCPAINT without painting anything
};

struct DialogPoint {
    int x;
    int y;
};

struct DialogRect {
    int x;
    int y;
    int width;
    int height;
    bool Contains(DialogPoint point) const {
        return point.x >= x && point.y >= y && point.x < x + width && point.y < y + height;
    }
};

// Frame thickness and caption height of a dialog window, pixels: the client area starts at
// (kDialogFrame, kDialogFrame + kDialogCaption) of the window.
constexpr int kDialogFrame = 3;
constexpr int kDialogCaption = 19;

struct DialogModel {
    WindowHandle handle = nullptr;
    WindowProcedure procedure = nullptr;
    std::uint32_t style = 0;
    std::string caption;
    int fontPoints = 0;
    std::string fontFace;
    std::vector<DialogControl> controls; // in the template's order
    DialogRect units{};                  // the template's position and client size, dialog units
    int baseX = 0;                       // dialog base units, pixels (see SetDialogBaseUnits)
    int baseY = 0;
    DialogRect window{}; // the whole window, pixels, screen coordinates
    bool ended = false;
    std::intptr_t result = 0;
    std::deque<Message> posted;
    DialogFrameLook frameLook = DialogFrameLook::Standard;
    std::uint32_t frameColour = 0;
    // Bumped whenever something visible changes, so that a backend knows when to redraw.
    std::uint64_t revision = 0;
    // The default handling of WM_NCLBUTTONDOWN with HTCAPTION: the backend drags the window.
    std::function<void(DialogModel&)> dragFromCaption;
    // Told of every message before the procedure gets it (for the headless backend's record).
    std::function<void(const Message&)> watcher;
};

// The classic colour of a system colour index (0x00RRGGBB); false for an unknown index.
bool SystemColour(int index, std::uint32_t* colour);

// Builds the model of dialog template `templateId` (a DIALOG resource of the program) for
// `procedure`; false when there is no such template or it is malformed.
bool LoadDialogModel(int templateId, WindowProcedure procedure, DialogModel* model);
// The dialog base units of a font: the width of "A".."Z" "a".."z" in pixels and its height.
// A dialog unit is a quarter of baseX across and an eighth of baseY down.
void DialogBaseUnitsFromText(int alphabetWidth, int textHeight, int* baseX, int* baseY);
// Sets the base units and places the window where and as large as the template says.
void SetDialogBaseUnits(DialogModel& model, int baseX, int baseY);
// The faces that stand in for the classic dialog face ("MS Sans Serif", "MS Shell Dlg") when
// fontconfig has nothing of that name, in the order they are tried.
constexpr const char* kDialogFaceSubstitutes[] = {"Microsoft Sans Serif", "Liberation Sans",
                                                  "Arimo", "Arial"};
// True for the classic dialog faces that the substitutes stand in for.
bool IsClassicDialogFace(const char* face);
// The face and the font height (platform/text.h's, in pixels) the dialog's font is asked for.
const char* DialogFontFace(const DialogModel& model);
int DialogFontHeight(const DialogModel& model);
// The dialog's font: the template's face and point size at the screen's resolution (8 points
// at 96 dots per inch are 11 pixels). Null when no face can be had.
FontHandle CreateDialogFont(const DialogModel& model);
// Sets the base units measured with `font` (those of the classic 8-point dialog font, 6 × 13,
// when it is null) and places the window.
void SetDialogFont(DialogModel& model, FontHandle font);

// A control's rectangle in client pixels.
DialogRect ControlRect(const DialogModel& model, const DialogControl& control);
// The client area's rectangle, relative to the window's top-left corner.
DialogRect ClientRect(const DialogModel& model);
// The control that takes a press at this client point: the first one in the template's order
// that contains it, leaving out group boxes (they let presses through) and disabled controls
// (the press reaches the dialog's surface). -1 when none.
int HitTestDialog(const DialogModel& model, DialogPoint point);
// The first and one-past-last index of the group of controls that `index` belongs to: a group
// runs from a WS_GROUP control (or the first control) to the next WS_GROUP control.
void DialogGroup(const DialogModel& model, int index, int* first, int* last);
bool IsCheckKind(std::uint32_t style); // check boxes and radio buttons
bool IsPushKind(std::uint32_t style);  // push buttons, default or not
std::uint32_t ButtonKind(const DialogControl& control);
bool ControlEnabled(const DialogControl& control);

// Registers a model while its dialog runs, so that handles find it; unregistered when the
// registration ends. Handles are unique for the process and never reused.
class DialogRegistration {
  public:
    explicit DialogRegistration(DialogModel& model);
    ~DialogRegistration();
    DialogRegistration(const DialogRegistration&) = delete;
    DialogRegistration& operator=(const DialogRegistration&) = delete;

  private:
    DialogModel& model_;
};
// The running dialog behind a handle; null when there is none.
DialogModel* FindDialog(WindowHandle dialog);
// The control behind a handle and the dialog it belongs to; null when there is none.
DialogControl* FindDialogControl(WindowHandle control, DialogModel** dialog);

// Calls the procedure, then the default handling when it answered 0.
LRESULT SendDialogMessage(DialogModel& model, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Hands the posted messages to the procedure in order, until none is left or the dialog ended.
void DeliverPostedDialogMessages(DialogModel& model);

// The first messages: WM_INITDIALOG with `parameter`, then (unless the procedure ended the
// dialog) the frame's WM_NCPAINT.
void StartDialog(DialogModel& model, LPARAM parameter);
// Asks the procedure to paint the frame (WM_NCPAINT) and records what it did.
void PaintDialogFrame(DialogModel& model);

// The user's input. Each delivers its messages, then what they posted.
// A click on control `index` (pressed and released over it): automatic check boxes toggle,
// automatic radio buttons take the check of their group, then WM_COMMAND with the id.
void ClickDialogControl(DialogModel& model, int index);
// Enter: the default push button's WM_COMMAND (nothing while it is disabled); IDOK when the
// dialog has no default button.
void PressDialogEnter(DialogModel& model);
// Escape and the close button: WM_COMMAND with IDCANCEL.
void CancelDialog(DialogModel& model);
// A press on the free surface (or a group box, or a disabled control) at a client point:
// WM_LBUTTONDOWN.
void PressDialogSurface(DialogModel& model, DialogPoint point);
// A press in the caption area: WM_NCLBUTTONDOWN with HTCAPTION, screen coordinates.
void PressDialogCaption(DialogModel& model, DialogPoint screenPoint);

#pragma once
// Modal dialogs made from dialog templates among the program's resources: the dialog calls a
// procedure of the program with its messages, and the procedure works on the dialog's
// controls (buttons, check boxes, radio buttons, group boxes) until it ends the dialog.

#include <cstdint>

#include "platform/types.h"

// Dialog and control styles a template uses.
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
constexpr std::uint32_t WS_GROUP = 0x00020000; // starts a group of controls
constexpr std::uint32_t WS_TABSTOP = 0x00010000;
constexpr std::uint32_t DS_SETFONT = 0x00000040; // the template names its font
constexpr std::uint32_t DS_MODALFRAME = 0x00000080;
constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020;

// Button kinds (the low four bits of a button's style) and the flat look.
constexpr std::uint32_t BS_PUSHBUTTON = 0x0;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1; // the button Enter presses
constexpr std::uint32_t BS_CHECKBOX = 0x2;      // shows its check; a click does not change it
constexpr std::uint32_t BS_AUTOCHECKBOX = 0x3;  // a click toggles its check
constexpr std::uint32_t BS_RADIOBUTTON = 0x4;
constexpr std::uint32_t BS_GROUPBOX = 0x7;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x9; // a click checks it and clears its group
constexpr std::uint32_t BS_TYPEMASK = 0xF;
constexpr std::uint32_t BS_FLAT = 0x8000;

// Button messages and check states.
constexpr std::uint32_t BM_GETCHECK = 0x00F0;
constexpr std::uint32_t BM_SETCHECK = 0x00F1;
constexpr std::uint32_t BM_SETSTYLE = 0x00F4; // wParam: the new kind; lParam: redraw
constexpr LRESULT BST_UNCHECKED = 0;
constexpr LRESULT BST_CHECKED = 1;

// The command of Escape and of the window's close button.
constexpr int IDCANCEL = 2;
// Hit-test code of a window's caption (wParam of WM_NCLBUTTONDOWN).
constexpr WPARAM HTCAPTION = 2;
// System colour indices.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BTNFACE = 15;

// Shows dialog template `templateId` of `module` and runs it modally: the procedure gets
// WM_INITDIALOG (lParam = `parameter`) first, then WM_COMMAND with a control's id when it is
// clicked (the default button's id for Enter, IDCANCEL for Escape and the close button),
// WM_LBUTTONDOWN for a press on the free surface and WM_NCPAINT when the frame needs painting.
// A procedure answers 1 when it handled a message, 0 for the default handling. Returns the
// result given to EndModalDialog; -1 when the dialog could not be shown (no such template,
// a malformed one, no display), in which case the procedure is never called.
std::intptr_t RunModalDialog(ModuleHandle module, int templateId, WindowHandle owner,
                             WindowProcedure procedure, LPARAM parameter);
// Ends the dialog with `result` once the message being handled is done; false when `dialog`
// is not a running dialog.
bool EndModalDialog(WindowHandle dialog, std::intptr_t result);

// The control with this id; null when the dialog has none.
WindowHandle GetDialogControl(WindowHandle dialog, int id);
// Sends a button message (BM_GETCHECK, BM_SETCHECK, BM_SETSTYLE) to a control; 0 for
// anything else.
LRESULT SendControlMessage(WindowHandle control, std::uint32_t message, WPARAM wParam,
                           LPARAM lParam);
// Enables or disables a control: a disabled one is greyed and takes no clicks. Answers true
// when it was disabled before.
bool EnableControl(WindowHandle control, bool enable);
// Replaces a control's text; false when `control` is not a control.
bool SetControlText(WindowHandle control, const char* text);

// Moves and sizes the whole dialog, frame included (pixels, screen coordinates), and puts it
// in front.
bool PlaceDialog(WindowHandle dialog, int x, int y, int width, int height);
// Posts a message to the dialog; it reaches the procedure after the current one. A
// WM_NCLBUTTONDOWN with HTCAPTION that the procedure leaves to the default handling drags the
// dialog with the mouse until the button is released.
bool PostDialogMessage(WindowHandle dialog, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Fills the dialog's whole frame and caption area with a system colour (COLOR_SCROLLBAR, ...);
// for the procedure's own WM_NCPAINT, which replaces the standard frame and caption.
bool FillDialogFrame(WindowHandle dialog, int systemColour);

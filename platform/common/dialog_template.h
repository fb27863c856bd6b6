#pragma once
// Dialog templates as the program's resources hold them: a small text format, read when a
// dialog is made. Only the files of platform/ see this header.
//
//   # a comment line
//   DIALOG   <x> <y> <width> <height>                 position and size, dialog units
//   CAPTION  "<text>"
//   FONT     <points> "<face>"                        only with DS_SETFONT
//   STYLE    <flag> | <flag> ...                      WS_CAPTION, WS_SYSMENU, DS_SETFONT, ...
//   CONTROL  <id> <kind> "<text>" <x> <y> <width> <height> [<flag> | <flag> ...]
//
// Kinds: PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON, AUTORADIOBUTTON,
// GROUPBOX. Control flags: WS_GROUP, WS_TABSTOP, WS_DISABLED, BS_FLAT, WS_EX_TRANSPARENT.
// Every control is a visible child window. Texts take \" and \\ as escapes. DIALOG, CAPTION
// and STYLE appear once each; control ids are unique. Anything else is refused whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DialogTemplateControl {
    int id;
    std::uint32_t style;   // WS_CHILD | WS_VISIBLE, the button kind and the flags
    std::uint32_t exStyle; // WS_EX_TRANSPARENT or 0
    std::string text;
    int x; // dialog units, relative to the client area
    int y;
    int width;
    int height;
};

struct DialogTemplate {
    std::uint32_t style;
    int x; // dialog units, relative to the screen
    int y;
    int width; // client area, dialog units
    int height;
    std::string caption;
    int fontPoints; // 0 without DS_SETFONT
    std::string fontFace;
    std::vector<DialogTemplateControl> controls; // in the template's order (the tab order)
};

// Limits that keep a template small enough to be plainly a dialog.
constexpr std::size_t kDialogTemplateMaxBytes = 65536;
constexpr std::size_t kDialogTemplateMaxControls = 255;
constexpr std::size_t kDialogTemplateMaxText = 255;
constexpr std::size_t kDialogTemplateMaxFace = 31;

// Reads a template from `size` bytes (no terminating zero needed). True and `*result` filled
// when the whole text is well-formed; false (and `*result` untouched) otherwise.
bool ParseDialogTemplate(const unsigned char* bytes, std::size_t size, DialogTemplate* result);

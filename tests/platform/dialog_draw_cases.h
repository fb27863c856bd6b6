#pragma once
// The start-up dialog (template 105) in the states a user sees: each depth and raytracer
// choice, controls disabled as when a depth or the raytracer is not on offer, a control held
// down with the mouse over it or moved off, the frame as the procedure paints it (filled) or
// left standard or unpainted, square buttons and boxes, smoothing on and off. Each case is
// drawn into a canvas the size of the dialog window and reduced to a 64-bit FNV-1a hash of
// its pixels.

#include <cstdint>
#include <vector>

#include "platform/common/dialog_model.h"
#include "platform/dialog.h"
#include "platform/text.h"
#include "platform/windows.h"

namespace dialog_cases {

constexpr int kTemplate = 105;
constexpr int kWindowed = 1027, kMmx = 1028, kExit = 1029, kGo = 1030, kLoRes = 1031,
              kMidRes = 1032, kHiRes = 1033, kDepth32 = 1034, kDepth24 = 1035, kDepth16 = 1036,
              kRaytracerGroup = 1037;

struct DrawCase {
    int depth;            // 16, 24 or 32: the depth checked; deeper ones are disabled
    int raytracerButton;  // the raytracer radio button checked
    bool mmx;             // the MMX box enabled and checked
    bool raytracer;       // the raytracer group enabled
    bool windowedPlain;   // the Windowed box a plain check box (checked), else automatic
    int pressedId;        // the control held down, 0 for none
    bool pressedInside;   // the mouse is over it
    DialogFrameLook look; // Filled paints 0xD4D0C8 as the procedure does
    bool square;          // BS_FLAT taken from every control
    std::uint32_t smoothing;
};

inline std::vector<DrawCase> Cases() {
    using L = DialogFrameLook;
    return {
        {32, kHiRes, true, true, false, 0, false, L::Filled, false, 1},
        {24, kMidRes, true, true, false, 0, false, L::Filled, false, 1},
        {16, kLoRes, false, false, true, 0, false, L::Filled, false, 1},
        {32, kHiRes, true, true, false, kGo, true, L::Filled, false, 1},
        {32, kHiRes, true, true, false, kExit, true, L::Filled, false, 1},
        {32, kHiRes, true, true, false, kGo, false, L::Filled, false, 1},
        {32, kMidRes, true, true, false, kMmx, true, L::Filled, false, 1},
        {24, kHiRes, false, true, false, kDepth24, true, L::Filled, false, 1},
        {32, kHiRes, true, true, false, 0, false, L::Standard, false, 1},
        {32, kHiRes, true, true, false, 0, false, L::Unpainted, false, 1},
        {16, kLoRes, false, false, true, kExit, true, L::Standard, true, 1},
        {32, kHiRes, true, true, false, kGo, true, L::Standard, true, 1},
        {32, kHiRes, true, true, false, 0, false, L::Filled, false, 0},
        {16, kMidRes, false, false, true, kGo, true, L::Standard, false, 0},
    };
}

inline LRESULT IgnoreEverything(WindowHandle, std::uint32_t, WPARAM, LPARAM) {
    return 0;
}

inline DialogControl& Control(DialogModel& model, int id) {
    for (DialogControl& control : model.controls)
        if (control.id == id)
            return control;
    return model.controls.front();
}

inline int IndexOf(const DialogModel& model, int id) {
    for (std::size_t i = 0; i < model.controls.size(); ++i)
        if (model.controls[i].id == id)
            return static_cast<int>(i);
    return -1;
}

inline void SetKind(DialogControl& control, std::uint32_t kind) {
    control.style = (control.style & ~BS_TYPEMASK) | kind;
}

inline void Enable(DialogControl& control, bool enabled) {
    control.style = enabled ? control.style & ~WS_DISABLED : control.style | WS_DISABLED;
}

// The model of template 105 in the case's state, its font set as the dialog sets it, and the
// window 330 × 220 as the procedure places it. False when the template cannot be loaded.
inline bool BuildModel(const DrawCase& c, FontHandle font, DialogModel* model) {
    if (!LoadDialogModel(kTemplate, IgnoreEverything, model))
        return false;
    SetDialogFont(*model, font);
    model->window = {245, 130, 330, 220};
    SetKind(Control(*model, kWindowed), c.windowedPlain ? BS_CHECKBOX : BS_AUTOCHECKBOX);
    Control(*model, kWindowed).checked = c.windowedPlain ? BST_CHECKED : BST_UNCHECKED;
    SetKind(Control(*model, kMmx), BS_AUTOCHECKBOX);
    Control(*model, kMmx).checked = c.mmx ? BST_CHECKED : BST_UNCHECKED;
    Enable(Control(*model, kMmx), c.mmx);
    for (int id : {kDepth16, kDepth24, kDepth32}) {
        const int depth = id == kDepth16 ? 16 : id == kDepth24 ? 24 : 32;
        Control(*model, id).checked = depth == c.depth ? BST_CHECKED : BST_UNCHECKED;
        Enable(Control(*model, id), depth <= c.depth);
    }
    for (int id : {kRaytracerGroup, kHiRes, kMidRes, kLoRes})
        Enable(Control(*model, id), c.raytracer);
    for (int id : {kHiRes, kMidRes, kLoRes})
        Control(*model, id).checked = id == c.raytracerButton ? BST_CHECKED : BST_UNCHECKED;
    if (c.square)
        for (DialogControl& control : model->controls)
            control.style &= ~BS_FLAT;
    model->frameLook = c.look;
    model->frameColour = 0xD4D0C8;
    return true;
}

inline std::uint64_t Fnv1a(const std::uint32_t* pixels, std::size_t count) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < count; ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= pixels[i] >> shift & 0xFF;
            hash *= 0x100000001B3ull;
        }
    return hash;
}

} // namespace dialog_cases

#include "display/setup_dialog.h"

#include <cstdio>

#include "platform/dialog.h"
#include "platform/windows.h"

char messageText[500];

namespace {

constexpr int kSetupDialogId = 105;

// Controls of the start-up dialog.
constexpr int kWindowedBox = 1027;
constexpr int kMmxBox = 1028;
constexpr int kExitButton = 1029;
constexpr int kGoButton = 1030;
constexpr int kLoResButton = 1031;  // raytracer 4x4
constexpr int kMidResButton = 1032; // raytracer 2x2
constexpr int kHiResButton = 1033;  // raytracer 1x1
constexpr int kDepth32Button = 1034;
constexpr int kDepth24Button = 1035;
constexpr int kDepth16Button = 1036;
constexpr int kRaytracerGroup = 1037;

// modeMask bits.
constexpr std::int32_t kHas16 = 1;
constexpr std::int32_t kHas24 = 2;
constexpr std::int32_t kHas32 = 4;

// The dialog's size in pixels, and half of it: it is centred on the full-screen client area.
constexpr int kDialogWidth = 330;
constexpr int kDialogHeight = 220;
constexpr int kHalfWidth = 165;
constexpr int kHalfHeight = 110;

bool IsChecked(WindowHandle dialog, int id) {
    return SendControlMessage(GetDialogControl(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetCheck(WindowHandle dialog, int id, bool checked) {
    SendControlMessage(GetDialogControl(dialog, id), BM_SETCHECK,
                       static_cast<WPARAM>(checked ? BST_CHECKED : BST_UNCHECKED), 0);
}

void SetKind(WindowHandle dialog, int id, std::uint32_t kind) {
    SendControlMessage(GetDialogControl(dialog, id), BM_SETSTYLE, kind, 1);
}

void Enable(WindowHandle dialog, int id, bool enable) {
    EnableControl(GetDialogControl(dialog, id), enable);
}

void LabelDepth(WindowHandle dialog, int id, const TDisplay& display, int depth) {
    std::snprintf(messageText, sizeof messageText, "%dx%dx%d", display.width, display.height,
                  depth);
    SetControlText(GetDialogControl(dialog, id), messageText);
}

void InitSetupDialog(WindowHandle dialog, TDisplay& display) {
    SetKind(dialog, kWindowedBox, BS_AUTOCHECKBOX);
    SetKind(dialog, kMmxBox, BS_AUTOCHECKBOX);
    SendControlMessage(GetDialogControl(dialog, kMmxBox), BM_SETCHECK,
                       static_cast<WPARAM>(display.mmxEnabled), 0);

    // The deepest depth on offer is preselected.
    if ((display.modeMask & kHas32) != 0) {
        SetCheck(dialog, kDepth32Button, true);
    } else if ((display.modeMask & kHas24) != 0) {
        SetCheck(dialog, kDepth24Button, true);
    } else if ((display.modeMask & kHas16) != 0) {
        SetCheck(dialog, kDepth16Button, true);
    } else if (display.fullScreen == 1 && display.windowedAllowed == 0) {
        std::snprintf(messageText, sizeof messageText,
                      "Unable to find suitable video mode for running (%d x %d). Aborting",
                      display.width, display.height);
        ShowMessageBox(nullptr, messageText, "Error!", MB_OK);
        display.exitRequested = 1;
        // The dialog closes once this message is handled; the set-up below still runs.
        EndModalDialog(dialog, 0);
    } else {
        std::snprintf(messageText, sizeof messageText,
                      "Unable to find suitable video mode for running (%d x %d). Demo will only "
                      "run in windowed mode",
                      display.width, display.height);
        ShowMessageBox(nullptr, messageText, "Warning!", MB_OK);
        display.fullScreen = 0;
    }

    Enable(dialog, kMmxBox, display.mmxAvailable != 0);
    // A plain check box shows its check but a click does not change it.
    if (display.windowedAllowed == 0)
        SetKind(dialog, kWindowedBox, BS_CHECKBOX);
    SetCheck(dialog, kWindowedBox, display.fullScreen == 0);

    LabelDepth(dialog, kDepth16Button, display, 16);
    LabelDepth(dialog, kDepth24Button, display, 24);
    LabelDepth(dialog, kDepth32Button, display, 32);
    Enable(dialog, kDepth16Button, (display.modeMask & kHas16) != 0);
    Enable(dialog, kDepth24Button, (display.modeMask & kHas24) != 0);
    Enable(dialog, kDepth32Button, (display.modeMask & kHas32) != 0);

    SetCheck(dialog, kHiResButton, true);
    const bool raytracer = display.raytracerEnabled != 0;
    Enable(dialog, kRaytracerGroup, raytracer);
    Enable(dialog, kHiResButton, raytracer);
    Enable(dialog, kMidResButton, raytracer);
    Enable(dialog, kLoResButton, raytracer);
    SetCheck(dialog, kHiResButton, display.raytracerDefault == 0);
    SetCheck(dialog, kMidResButton, display.raytracerDefault == 1);
    SetCheck(dialog, kLoResButton, display.raytracerDefault == 2);

    PlaceDialog(dialog, GetSystemMetric(SM_CXFULLSCREEN) / 2 - kHalfWidth,
                GetSystemMetric(SM_CYFULLSCREEN) / 2 - kHalfHeight, kDialogWidth, kDialogHeight);
}

void Go(WindowHandle dialog, TDisplay& display) {
    display.exitRequested = 0;
    if (IsChecked(dialog, kDepth32Button)) {
        display.bitsPerPixel = 32;
    } else if (IsChecked(dialog, kDepth24Button)) {
        display.bitsPerPixel = 24;
    } else if (IsChecked(dialog, kDepth16Button)) {
        display.bitsPerPixel = 16;
    } else {
        display.exitRequested = 1;
        std::snprintf(messageText, sizeof messageText,
                      "Unable to find suitable video mode for running (%d x %d). Aborting.",
                      display.width, display.height);
        ShowMessageBox(nullptr, messageText, "Error!", MB_OK);
    }

    if (IsChecked(dialog, kHiResButton))
        display.raytracerResolution = 0;
    else if (IsChecked(dialog, kMidResButton))
        display.raytracerResolution = 1;
    else if (IsChecked(dialog, kLoResButton))
        display.raytracerResolution = 2;
    else
        display.raytracerResolution = display.raytracerDefault;
    // The Windowed and MMX boxes are shown only; nothing reads them back.
    EndModalDialog(dialog, 1);
}

} // namespace

std::int32_t TDisplay::RunSetupDialog() {
    ProbeModes();
    exitRequested = 0;
    theDisplay = this;
    // The dialog's result is not needed: everything it decides is in the settings. A dialog
    // that cannot appear leaves exitRequested at 0, and the run goes on with its defaults.
    RunModalDialog(GetProgramModule(), kSetupDialogId, nullptr, SetupDialogProc, 0);
    return exitRequested == 0 ? 1 : 0;
}

std::int32_t TDisplay::ProbeModes() {
    theDisplay = this;
    modeMask = 0;
    probeDirectDraw = nullptr;
    // A device that cannot be opened offers no mode: the mask stays 0.
    if (CreateVideoDevice(&probeDirectDraw) == DD_OK && probeDirectDraw != nullptr) {
        EnumerateVideoModes(probeDirectDraw, ModeFound, nullptr);
        ReleaseVideoDevice(probeDirectDraw);
    }
    probeDirectDraw = nullptr;
    return modeMask;
}

std::int32_t ModeFound(const SurfaceDesc& mode, void*) {
    TDisplay* display = theDisplay;
    if (display != nullptr && static_cast<std::int64_t>(mode.width) == display->width &&
        static_cast<std::int64_t>(mode.height) == display->height) {
        switch (mode.pixelFormat.rgbBitCount) {
        case 16:
            display->modeMask |= kHas16;
            break;
        case 24:
            display->modeMask |= kHas24;
            break;
        case 32:
            display->modeMask |= kHas32;
            break;
        default:
            break;
        }
    }
    return DDENUMRET_OK;
}

LRESULT SetupDialogProc(WindowHandle dialog, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    TDisplay* display = theDisplay;
    if (display == nullptr)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        InitSetupDialog(dialog, *display);
        return 1;
    case WM_COMMAND:
        // The whole wParam is compared: a click's notification code is 0. Any other command,
        // the cancel of Escape and of the close button among them, does nothing: the dialog
        // is left only through "Go!" or "Exit".
        if (wParam == static_cast<WPARAM>(kExitButton)) {
            display->exitRequested = 1;
            EndModalDialog(dialog, 0);
        } else if (wParam == static_cast<WPARAM>(kGoButton)) {
            Go(dialog, *display);
        }
        return 1;
    case WM_NCPAINT:
        // The frame and caption are one flat area of the scroll-bar colour, wherever the
        // dialog stands; the standard frame is never drawn.
        FillDialogFrame(dialog, COLOR_SCROLLBAR);
        return 1;
    case WM_LBUTTONDOWN:
        // A press anywhere on the free surface drags the dialog as its caption would.
        PostDialogMessage(dialog, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        return 1;
    default:
        return 0;
    }
}

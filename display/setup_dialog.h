#pragma once
// The start-up dialog: the probe that finds the display depths at the configured size, the
// dialog procedure that offers them, and the text buffer its messages and labels are
// formatted in. TDisplay::RunSetupDialog and TDisplay::ProbeModes run them.

#include <cstdint>

#include "display/display.h"
#include "platform/types.h"
#include "platform/video.h"

// Message-box texts and depth-button labels are formatted here.
extern char messageText[500];

// Called once for every display mode the driver offers: a mode of the configured size adds
// its depth to theDisplay's modeMask. Always answers DDENUMRET_OK, to go on.
std::int32_t ModeFound(const SurfaceDesc& mode, void* context);

// The start-up dialog's procedure: sets the dialog up from theDisplay's settings and turns
// "Go!" and "Exit" into them. Answers 1 for the messages it handles, 0 for the rest.
LRESULT SetupDialogProc(WindowHandle dialog, std::uint32_t message, WPARAM wParam, LPARAM lParam);

#pragma once
// The backends' side of SetDisplayLostAction (platform/windows.h).

// Runs the action set by SetDisplayLostAction, once: it is removed before it runs.
void RunDisplayLostAction();

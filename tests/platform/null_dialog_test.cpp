#include <gtest/gtest.h>

#include <vector>

#include "platform/dialog.h"
#include "platform/null/null_dialog.h"
#include "platform/null/null_platform.h"
#include "platform/windows.h"

namespace {

constexpr int kStartUpDialog = 105;
constexpr int kGo = 1030;
constexpr int kWindowed = 1027;

// What the procedures below saw and kept.
struct Seen {
    std::vector<std::uint32_t> messages;
    WindowHandle dialog = nullptr;
    WindowHandle control = nullptr;
};
Seen seen;

// Handles nothing: the dialog stays open whatever the user does.
LRESULT StubbornProc(WindowHandle dialog, std::uint32_t message, WPARAM, LPARAM) {
    seen.messages.push_back(message);
    seen.dialog = dialog;
    if (message == WM_INITDIALOG)
        seen.control = GetDialogControl(dialog, kWindowed);
    return 0;
}

// Disables the default button, makes Windowed automatic, ends on Windowed's click.
LRESULT DisablingProc(WindowHandle dialog, std::uint32_t message, WPARAM wParam, LPARAM) {
    seen.messages.push_back(message);
    if (message == WM_INITDIALOG) {
        EnableControl(GetDialogControl(dialog, kGo), false);
        SendControlMessage(GetDialogControl(dialog, kWindowed), BM_SETSTYLE, BS_AUTOCHECKBOX, 1);
    } else if (message == WM_COMMAND && wParam == static_cast<WPARAM>(kWindowed)) {
        EndModalDialog(dialog, 42);
    }
    return 1;
}

class NullDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NullReset();
        NullDialogReset();
        seen = {};
    }
    void TearDown() override { NullDialogReset(); }
};

TEST_F(NullDialogTest, MissingTemplateIsNotShownAndCallsNothing) {
    EXPECT_EQ(RunModalDialog(GetProgramModule(), 4242, nullptr, StubbornProc, 0), -1);
    EXPECT_EQ(RunModalDialog(GetProgramModule(), kStartUpDialog, nullptr, nullptr, 0), -1);
    EXPECT_TRUE(seen.messages.empty());
    EXPECT_FALSE(NullLastDialog().created);
}

TEST_F(NullDialogTest, DialogNobodyEndsIsClosedByTheBackend) {
    EXPECT_EQ(RunModalDialog(GetProgramModule(), kStartUpDialog, nullptr, StubbornProc, 0), 0);
    const NullDialogRecord& dialog = NullLastDialog();
    EXPECT_TRUE(dialog.forcedEnd);
    EXPECT_FALSE(dialog.ended);
    EXPECT_EQ(dialog.endedAtAction, 1);
    // "MS Sans Serif" is stood in for by Arial's metric twin, whose dialog base units (6 x 13)
    // are the classic face's. The unplaced window is the template's: 3, 1 and 252 x 130 dialog
    // units plus a 3-pixel frame and a 19-pixel caption.
    EXPECT_EQ(dialog.baseX, 6);
    EXPECT_EQ(dialog.baseY, 13);
    EXPECT_EQ(dialog.x, 4);
    EXPECT_EQ(dialog.y, 1);
    EXPECT_EQ(dialog.width, 378 + 6);
    EXPECT_EQ(dialog.height, 211 + 25);
    // Left to the default, the frame is the standard one.
    EXPECT_FALSE(dialog.frameFilled);
    EXPECT_EQ(seen.messages, (std::vector<std::uint32_t>{WM_INITDIALOG, WM_NCPAINT, WM_COMMAND}));
    // Once it is gone its handles name nothing.
    EXPECT_EQ(GetDialogControl(seen.dialog, kGo), nullptr);
    EXPECT_FALSE(EndModalDialog(seen.dialog, 1));
    EXPECT_FALSE(SetControlText(seen.control, "x"));
    EXPECT_EQ(SendControlMessage(seen.control, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(NullDialogTest, DisabledDefaultButtonIgnoresEnter) {
    NullSetDialogScript({{NullDialogActionKind::Enter},
                         {NullDialogActionKind::Click, kGo},
                         {NullDialogActionKind::Click, kWindowed}});
    EXPECT_EQ(RunModalDialog(GetProgramModule(), kStartUpDialog, nullptr, DisablingProc, 0), 42);
    const NullDialogRecord& dialog = NullLastDialog();
    EXPECT_TRUE(dialog.ended);
    EXPECT_EQ(dialog.endedAtAction, 2);
    // Enter did nothing, the click on Go! reached the surface, Windowed's click ended it.
    EXPECT_EQ(seen.messages,
              (std::vector<std::uint32_t>{WM_INITDIALOG, WM_NCPAINT, WM_LBUTTONDOWN, WM_COMMAND}));
    EXPECT_EQ(dialog.controls[0].id, kWindowed);
    EXPECT_EQ(dialog.controls[0].checked, BST_CHECKED);
    // Handled WM_NCPAINT without painting: no fill, and not the standard frame.
    EXPECT_FALSE(dialog.frameFilled);
    EXPECT_FALSE(dialog.frameStandard);
}

} // namespace

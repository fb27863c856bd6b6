/*
 * Tests the setup dialog of TDisplay on the null backend, driven by scripted clicks and keys.
 * RunSetupDialog first probes display modes, setting a modeMask bit for each depth of the
 * display's own size (16 is 1, 24 is 2, 32 is 4). It then fills the controls from the run
 * settings, shows the dialog and, on Go, stores the checked depth and raytracer choice.
 * NullLastDialog keeps the controls at open and at end, the messages the procedure received and
 * how the dialog ended, which is what the tests read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/setup_dialog.h"
#include "platform/dialog.h"
#include "platform/null/null_dialog.h"
#include "platform/null/null_platform.h"

namespace {

using Kind = NullDialogActionKind;

// Control ids of the dialog, matched against NullDialogControl::id and against the wParam of
// WM_COMMAND messages.
constexpr int kWindowed = 1027;
constexpr int kMmx = 1028;
constexpr int kExit = 1029;
constexpr int kGo = 1030;
constexpr int kLoRes = 1031;
constexpr int kMidRes = 1032;
constexpr int kHiRes = 1033;
constexpr int kDepth32 = 1034;
constexpr int kDepth24 = 1035;
constexpr int kDepth16 = 1036;
constexpr int kRaytracerGroup = 1037;

// The windowed-allowed path reports this same text with a trailing period.
const char* const kNoModeError =
    "Unable to find suitable video mode for running (320 x 240). Aborting";

class SetupDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both null stores are cleared before and after each test, so modes, scripts and dialog
        // records never carry over between tests.
        NullReset();
        NullDialogReset();
        // The settings the run writes before the dialog.
        display.windowedAllowed = 0;
        // Full screen with windowed not allowed makes a missing depth fatal before the dialog
        // shows (NoDepthWithFullScreenRequired...).
        display.fullScreen = 1;
        // MMX not available but enabled: the box shows checked and disabled.
        display.mmxAvailable = 0;
        display.mmxEnabled = 1;
        display.raytracerEnabled = 0;
        // The raytracer buttons are checked from raytracerDefault, not from raytracerResolution: 0
        // is HiRes, 1 MidRes, 2 LoRes.
        display.raytracerDefault = 1;
        display.raytracerResolution = 1;
    }
    void TearDown() override {
        NullDialogReset();
        NullReset();
    }

    static NullDialogAction Click(int id) { return {Kind::Click, id}; }

    static const NullDialogControl& Control(const std::vector<NullDialogControl>& controls,
                                            int id) {
        const auto found = std::find_if(controls.begin(), controls.end(),
                                        [id](const NullDialogControl& c) { return c.id == id; });
        EXPECT_NE(found, controls.end()) << id;
        return *found;
    }
    // AtOpen reads the snapshot taken when the dialog opened; AtEnd reads the state after the last
    // action.
    static const NullDialogControl& AtOpen(int id) {
        return Control(NullLastDialog().controlsAtOpen, id);
    }
    static const NullDialogControl& AtEnd(int id) { return Control(NullLastDialog().controls, id); }

    // The ids of the WM_COMMAND messages the procedure received, in order.
    static std::vector<WPARAM> Commands() {
        // Other messages, such as the WM_LBUTTONDOWN of a surface press, are skipped.
        std::vector<WPARAM> ids;
        for (const NullDialogMessage& message : NullLastDialog().messages)
            if (message.message == WM_COMMAND)
                ids.push_back(message.wParam);
        return ids;
    }

    // 320 x 240 is the size the probe matches modes against and the size named in the error texts.
    TDisplay display{320, 240};
};

struct ModeCase {
    const char* name;
    std::vector<NullMode> modes;
    // OR of the depth bits found, e.g. 5 = 1 | 4 for 16 and 32 bits.
    std::int32_t mask;
    int checkedAtOpen; // the preselected depth button
    std::int32_t bitsAfterGo;
};

class SetupDialogModes : public SetupDialogTest, public ::testing::WithParamInterface<ModeCase> {};

// Enter alone ends the dialog at action 0 as Go, so bitsAfterGo is whatever depth was preselected:
// the deepest one the mask allows.
TEST_P(SetupDialogModes, OffersTheDepthsOfTheConfiguredSizeAndGoTakesTheChecked) {
    const ModeCase& c = GetParam();
    NullSetDisplayModes(c.modes);
    NullSetDialogScript({{Kind::Enter}});

    EXPECT_EQ(display.RunSetupDialog(), 1);

    EXPECT_EQ(display.modeMask, c.mask);
    const NullDialogRecord& dialog = NullLastDialog();
    ASSERT_TRUE(dialog.shown);
    EXPECT_EQ(dialog.endedAtAction, 0);
    EXPECT_EQ(dialog.result, 1);
    const struct {
        int id;
        std::int32_t bit;
        const char* label;
    } depths[] = {
        {kDepth16, 1, "320x240x16"}, {kDepth24, 2, "320x240x24"}, {kDepth32, 4, "320x240x32"}};
    for (const auto& depth : depths) {
        SCOPED_TRACE(depth.label);
        EXPECT_EQ(AtOpen(depth.id).text, depth.label);
        EXPECT_EQ(AtOpen(depth.id).enabled, (c.mask & depth.bit) != 0);
        EXPECT_EQ(AtOpen(depth.id).checked,
                  depth.id == c.checkedAtOpen ? BST_CHECKED : BST_UNCHECKED);
    }
    EXPECT_EQ(display.exitRequested, 0);
    EXPECT_EQ(display.bitsPerPixel, c.bitsAfterGo);
    EXPECT_TRUE(NullMessageBoxes().empty());
}

// In OtherSizes only 320x240x16 matches; wrong sizes and the 8- and 15-bit depths set no bit, so
// the mask is 1.
INSTANTIATE_TEST_SUITE_P(
    Drivers, SetupDialogModes,
    ::testing::Values(
        ModeCase{"All", {{320, 240, 16}, {320, 240, 24}, {320, 240, 32}}, 7, kDepth32, 32},
        ModeCase{"SixteenAndThirtyTwo", {{320, 240, 16}, {320, 240, 32}}, 5, kDepth32, 32},
        ModeCase{"TwentyFourAndSixteen", {{320, 240, 24}, {320, 240, 16}}, 3, kDepth24, 24},
        ModeCase{"SixteenOnly", {{320, 240, 16}}, 1, kDepth16, 16},
        // Other sizes and other depths add nothing.
        ModeCase{"OtherSizes",
                 {{640, 480, 32},
                  {320, 200, 32},
                  {240, 320, 24},
                  {320, 240, 8},
                  {320, 240, 15},
                  {320, 240, 16}},
                 1,
                 kDepth16,
                 16}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// With mask 0 and full screen required, an error box is raised and the dialog ends before showing
// (endedAtAction -1), so the scripted Go click is never sent; bitsPerPixel keeps its 32.
TEST_F(SetupDialogTest, NoDepthWithFullScreenRequiredEndsTheRunAtOnce) {
    NullSetDisplayModes({{640, 480, 32}});
    NullSetDialogScript({Click(kGo)});

    EXPECT_EQ(display.RunSetupDialog(), 0);

    EXPECT_EQ(display.modeMask, 0);
    EXPECT_EQ(display.exitRequested, 1);
    EXPECT_EQ(display.bitsPerPixel, 32);
    ASSERT_EQ(NullMessageBoxes().size(), 1u);
    EXPECT_EQ(NullMessageBoxes()[0].caption, "Error!");
    EXPECT_EQ(NullMessageBoxes()[0].text, kNoModeError);
    const NullDialogRecord& dialog = NullLastDialog();
    EXPECT_FALSE(dialog.shown);
    EXPECT_TRUE(dialog.ended);
    EXPECT_EQ(dialog.endedAtAction, -1);
    EXPECT_EQ(dialog.result, 0);
    EXPECT_TRUE(Commands().empty());
    // The rest of the set-up still ran.
    EXPECT_EQ(AtOpen(kDepth16).text, "320x240x16");
    EXPECT_FALSE(AtOpen(kDepth32).enabled);
}

// With windowed allowed, no depth only warns and turns fullScreen off; the dialog still shows and
// Go succeeds in the dialog (result 1) but then raises the error, so the run gets 0 and
// exitRequested 1.
TEST_F(SetupDialogTest, NoDepthWithWindowedAllowedWarnsAndGoAborts) {
    display.windowedAllowed = 1;
    NullSetDisplayModes({});
    NullSetDialogScript({Click(kGo)});

    EXPECT_EQ(display.RunSetupDialog(), 0);

    ASSERT_EQ(NullMessageBoxes().size(), 2u);
    EXPECT_EQ(NullMessageBoxes()[0].caption, "Warning!");
    EXPECT_EQ(NullMessageBoxes()[0].text,
              "Unable to find suitable video mode for running (320 x 240). Demo will only run in "
              "windowed mode");
    EXPECT_EQ(NullMessageBoxes()[1].caption, "Error!");
    EXPECT_EQ(NullMessageBoxes()[1].text, std::string(kNoModeError) + ".");
    EXPECT_EQ(display.fullScreen, 0);
    EXPECT_EQ(display.exitRequested, 1);
    EXPECT_EQ(display.bitsPerPixel, 32);
    const NullDialogRecord& dialog = NullLastDialog();
    EXPECT_TRUE(dialog.shown);
    EXPECT_EQ(dialog.endedAtAction, 0);
    EXPECT_EQ(dialog.result, 1);
    // Windowed shows checked (and, being allowed, stays an automatic check box).
    EXPECT_EQ(AtOpen(kWindowed).checked, BST_CHECKED);
    EXPECT_EQ(AtOpen(kWindowed).style & BS_TYPEMASK, BS_AUTOCHECKBOX);
    for (const int id : {kDepth16, kDepth24, kDepth32}) {
        EXPECT_FALSE(AtOpen(id).enabled) << id;
        EXPECT_EQ(AtOpen(id).checked, BST_UNCHECKED) << id;
    }
}

TEST_F(SetupDialogTest, ProbeReleasesItsDeviceAndFindsTheDisplayThroughThePointer) {
    // Constructing a second TDisplay makes it theDisplay; ProbeModes must point theDisplay back at
    // the probing object, so other.modeMask stays 0.
    TDisplay other(640, 480); // now theDisplay
    NullSetDisplayModes({{320, 240, 24}, {640, 480, 16}});
    EXPECT_EQ(display.ProbeModes(), 2);
    EXPECT_EQ(theDisplay, &display);
    EXPECT_EQ(other.modeMask, 0);
    // After probing, the video device is closed and probeDirectDraw is cleared.
    EXPECT_FALSE(NullGetVideoStats().deviceOpen);
    EXPECT_EQ(display.probeDirectDraw, nullptr);
}

TEST_F(SetupDialogTest, ModeFoundAnswersGoOnForEveryMode) {
    // ModeFound adds bits to theDisplay, which is the fixture's display here; 8 bits adds nothing,
    // so 16, 24 and 32 give 7, and each call returns DDENUMRET_OK so enumeration continues.
    display.modeMask = 0;
    SurfaceDesc mode{};
    mode.width = 320;
    mode.height = 240;
    for (const std::uint32_t bits : {8u, 16u, 24u, 32u}) {
        mode.pixelFormat.rgbBitCount = bits;
        EXPECT_EQ(ModeFound(mode, nullptr), DDENUMRET_OK);
    }
    EXPECT_EQ(display.modeMask, 7);
}

TEST_F(SetupDialogTest, ExitEndsTheRunAndKeepsTheDepth) {
    // Exit ends at action 1 and discards the depth clicked before it.
    NullSetDialogScript({Click(kDepth16), Click(kExit)});
    EXPECT_EQ(display.RunSetupDialog(), 0);
    EXPECT_EQ(display.exitRequested, 1);
    EXPECT_EQ(display.bitsPerPixel, 32);
    EXPECT_EQ(NullLastDialog().endedAtAction, 1);
    EXPECT_EQ(NullLastDialog().result, 0);
    EXPECT_TRUE(NullMessageBoxes().empty());
}

// The depth buttons act as one radio group: checking 16 clears 32, while the MidRes check in the
// raytracer group stays.
TEST_F(SetupDialogTest, ClickingADepthMovesTheCheckWithinItsGroup) {
    NullSetDialogScript({Click(kDepth16), Click(kGo)});
    EXPECT_EQ(display.RunSetupDialog(), 1);
    EXPECT_EQ(display.bitsPerPixel, 16);
    EXPECT_EQ(AtEnd(kDepth16).checked, BST_CHECKED);
    EXPECT_EQ(AtEnd(kDepth32).checked, BST_UNCHECKED);
    // The raytracer group is another group: its check stays.
    EXPECT_EQ(AtEnd(kMidRes).checked, BST_CHECKED);
}

// With the raytracer disabled the whole group is disabled; MidRes shows checked from
// raytracerDefault 1 even though raytracerResolution is 0, and Go stores 1.
TEST_F(SetupDialogTest, RunSettingsShowRaytracerDisabledAtMidResAndGoStoresIt) {
    display.raytracerResolution = 0;
    NullSetDialogScript({Click(kLoRes), Click(kGo)});
    EXPECT_EQ(display.RunSetupDialog(), 1);
    for (const int id : {kRaytracerGroup, kHiRes, kMidRes, kLoRes})
        EXPECT_FALSE(AtOpen(id).enabled) << id;
    EXPECT_EQ(AtOpen(kHiRes).checked, BST_UNCHECKED);
    EXPECT_EQ(AtOpen(kMidRes).checked, BST_CHECKED);
    EXPECT_EQ(AtOpen(kLoRes).checked, BST_UNCHECKED);
    // The disabled choice took no click: the press went to the dialog's surface.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{kGo}));
    EXPECT_EQ(NullLastDialog().drags, 1);
    EXPECT_EQ(display.raytracerResolution, 1);
}

// Enabled with default 0: HiRes is checked at open, and the LoRes click moves the check, so Go
// stores 2.
TEST_F(SetupDialogTest, EnabledRaytracerTakesTheUsersChoice) {
    display.raytracerEnabled = 1;
    display.raytracerDefault = 0;
    NullSetDialogScript({Click(kLoRes), Click(kGo)});
    EXPECT_EQ(display.RunSetupDialog(), 1);
    EXPECT_EQ(AtOpen(kHiRes).checked, BST_CHECKED);
    EXPECT_TRUE(AtOpen(kRaytracerGroup).enabled);
    EXPECT_EQ(AtEnd(kHiRes).checked, BST_UNCHECKED);
    EXPECT_EQ(AtEnd(kLoRes).checked, BST_CHECKED);
    EXPECT_EQ(display.raytracerResolution, 2);
}

TEST_F(SetupDialogTest, NoRaytracerCheckFallsBackToTheDefault) {
    // No button stands for 7, so none is checked and Go falls back to storing raytracerDefault
    // unchanged.
    display.raytracerDefault = 7; // no button shows it
    NullSetDialogScript({Click(kGo)});
    EXPECT_EQ(display.RunSetupDialog(), 1);
    for (const int id : {kHiRes, kMidRes, kLoRes})
        EXPECT_EQ(AtOpen(id).checked, BST_UNCHECKED) << id;
    EXPECT_EQ(display.raytracerResolution, 7);
}

TEST_F(SetupDialogTest, WindowedCannotBeTickedAndMmxIsCheckedButDisabled) {
    NullSetDialogScript({Click(kWindowed), Click(kMmx), Click(kGo)});
    EXPECT_EQ(display.RunSetupDialog(), 1);
    EXPECT_EQ(AtOpen(kWindowed).checked, BST_UNCHECKED);
    // Not allowed, Windowed is a plain BS_CHECKBOX that does not toggle itself on a click, though
    // it still sends WM_COMMAND.
    EXPECT_EQ(AtOpen(kWindowed).style & BS_TYPEMASK, BS_CHECKBOX);
    EXPECT_TRUE(AtOpen(kWindowed).enabled);
    EXPECT_EQ(AtOpen(kMmx).checked, BST_CHECKED);
    EXPECT_FALSE(AtOpen(kMmx).enabled);
    // Windowed hears the click but does not change; MMX does not hear it at all.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{kWindowed, kGo}));
    EXPECT_EQ(AtEnd(kWindowed).checked, BST_UNCHECKED);
    EXPECT_EQ(AtEnd(kMmx).checked, BST_CHECKED);
    EXPECT_EQ(display.fullScreen, 1);
}

TEST_F(SetupDialogTest, AllowedWindowedAndAvailableMmxToggle) {
    display.windowedAllowed = 1;
    display.mmxAvailable = 1;
    display.mmxEnabled = 0;
    NullSetDialogScript({Click(kWindowed), Click(kMmx), Click(kGo)});
    EXPECT_EQ(display.RunSetupDialog(), 1);
    EXPECT_EQ(AtOpen(kMmx).checked, BST_UNCHECKED);
    EXPECT_EQ(AtEnd(kWindowed).checked, BST_CHECKED);
    EXPECT_EQ(AtEnd(kMmx).checked, BST_CHECKED);
    // The boxes are shown only: the settings do not follow them.
    EXPECT_EQ(display.fullScreen, 1);
    EXPECT_EQ(display.mmxEnabled, 0);
}

// Escape and Close each arrive as IDCANCEL, which the procedure ignores; after the script's three
// actions the backend's closing Enter is action 3 and acts as Go, so 24 bits is stored.
TEST_F(SetupDialogTest, EscapeAndCloseDoNotEndTheDialog) {
    NullSetDialogScript({{Kind::Escape}, {Kind::Close}, Click(kDepth24)});
    EXPECT_EQ(display.RunSetupDialog(), 1);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{IDCANCEL, IDCANCEL, kDepth24, kGo}));
    // Still open after the script: the backend's closing Enter was Go!.
    EXPECT_EQ(NullLastDialog().endedAtAction, 3);
    EXPECT_FALSE(NullLastDialog().forcedEnd);
    EXPECT_EQ(display.bitsPerPixel, 24);
}

// Enter is delivered as the kGo command and ends the dialog at action 0, so the Exit click is
// never played.
TEST_F(SetupDialogTest, EnterActsAsGo) {
    NullSetDialogScript({{Kind::Enter}, Click(kExit)});
    EXPECT_EQ(display.RunSetupDialog(), 1);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{kGo}));
    EXPECT_EQ(NullLastDialog().endedAtAction, 0);
}

TEST_F(SetupDialogTest, DialogSitsCentredWithItsWholeFrameFilled) {
    NullSetScreenSize(1024, 700);
    // PressSurface at client point (5, 150), dragged by (40, -10).
    NullSetDialogScript({{Kind::PressSurface, 0, 5, 150, 40, -10}, Click(kGo)});
    EXPECT_EQ(display.RunSetupDialog(), 1);
    const NullDialogRecord& dialog = NullLastDialog();
    EXPECT_EQ(dialog.caption, "VROK Loader");
    // Centred at (512 - 165, 350 - 110), then dragged by the surface press.
    EXPECT_EQ(dialog.x, 347 + 40);
    EXPECT_EQ(dialog.y, 240 - 10);
    EXPECT_EQ(dialog.width, 330);
    EXPECT_EQ(dialog.height, 220);
    EXPECT_EQ(dialog.drags, 1);
    EXPECT_TRUE(dialog.frameFilled);
    EXPECT_FALSE(dialog.frameStandard);
    EXPECT_EQ(dialog.frameColour, 0xD4D0C8u);
    // The surface press reached the procedure with its client point.
    const auto press =
        std::find_if(dialog.messages.begin(), dialog.messages.end(),
                     [](const NullDialogMessage& m) { return m.message == WM_LBUTTONDOWN; });
    ASSERT_NE(press, dialog.messages.end());
    // lParam packs the client y in the high word and x in the low word.
    EXPECT_EQ(press->lParam, (150 << 16) | 5);
}

TEST_F(SetupDialogTest, DialogThatCannotAppearLeavesTheDefaults) {
    // When the dialog cannot be created, RunSetupDialog still returns 1 and leaves bitsPerPixel
    // and exitRequested at their starting values.
    NullFailDialogs(true);
    EXPECT_EQ(display.RunSetupDialog(), 1);
    EXPECT_EQ(display.exitRequested, 0);
    EXPECT_EQ(display.bitsPerPixel, 32);
    EXPECT_FALSE(NullLastDialog().created);
    EXPECT_TRUE(NullMessageBoxes().empty());
}

// RunSetupDialog takes theDisplay back from the later-built other, so the depth lands in display
// and other keeps 32.
TEST_F(SetupDialogTest, RunSetupDialogMakesItselfTheDisplay) {
    TDisplay other(640, 480);
    NullSetDialogScript({Click(kDepth16), Click(kGo)});
    EXPECT_EQ(display.RunSetupDialog(), 1);
    EXPECT_EQ(theDisplay, &display);
    EXPECT_EQ(display.bitsPerPixel, 16);
    EXPECT_EQ(other.bitsPerPixel, 32);
}

} // namespace

// The shared dialog drawing and input: template 105 drawn through DrawDialog gives the pixels
// the SDL backend drew before its drawing moved to platform/common, and the dialog session
// turns presses, moves, releases and keys into the model's input as the SDL dialog did.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "platform/common/dialog_draw.h"
#include "platform/common/dialog_session.h"
#include "tests/platform/dialog_draw_cases.h"

namespace {

using namespace dialog_cases;

// FNV-1a hashes of the canvas for each of Cases(), in order. Recorded with the SDL backend's
// own drawing code before it moved: its Canvas and drawing methods, copied verbatim from
// platform/sdl/dialog_sdl.cpp into a throwaway program that built each case with
// dialog_draw_cases.h (the FreeType service, Liberation Sans at 11 pixels from Debian's
// fonts-liberation) and printed Fnv1a of the canvas after Show().
constexpr std::uint64_t kRecorded[] = {
    0x927A2DF465856587ull, 0xB286826F484C76EFull, 0xE8821D1E180F0A07ull, 0x8CBB0636A614E2ABull,
    0x546D0345463D431Bull, 0x927A2DF465856587ull, 0xFCA8AF080CC935F7ull, 0xF0D5BC6A1DFDD5C0ull,
    0x732E1F655897EBEEull, 0x927A2DF465856587ull, 0xE5D8EAD8D6314CF6ull, 0xDB4F1C803830B7EAull,
    0x9CE0F711E4265D85ull, 0xAD3B671E976231A0ull,
};

class DialogDraw : public ::testing::Test {
  protected:
    void TearDown() override { SetFontSmoothing(1); }
};

TEST_F(DialogDraw, Template105LooksAsTheSdlDialogDrewIt) {
    const std::vector<DrawCase> cases = Cases();
    ASSERT_EQ(cases.size(), std::size(kRecorded));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DrawCase& c = cases[i];
        SetFontSmoothing(c.smoothing);
        DialogModel probe;
        ASSERT_TRUE(LoadDialogModel(kTemplate, IgnoreEverything, &probe));
        FontHandle font = CreateDialogFont(probe);
        ASSERT_NE(font, nullptr);
        ASSERT_STREQ(PlatformFontFamily(font), "Liberation Sans");
        DialogModel model;
        ASSERT_TRUE(BuildModel(c, font, &model));
        DialogCanvas canvas;
        canvas.Resize(model.window.width, model.window.height);
        const DialogDrawState state{font, DialogTextHeight(model, font),
                                    c.pressedId != 0 ? IndexOf(model, c.pressedId) : -1,
                                    c.pressedInside};
        DrawDialog(model, canvas, state);
        const std::uint64_t hash =
            Fnv1a(canvas.Pixels(), static_cast<std::size_t>(canvas.Width()) * canvas.Height());
        char shown[32];
        std::snprintf(shown, sizeof shown, "0x%016" PRIX64, hash);
        EXPECT_EQ(hash, kRecorded[i]) << "case " << i << " gave " << shown;
        DeletePlatformFont(font);
    }
}

// Without a font the controls are still drawn, laid out with the base unit's height.
TEST_F(DialogDraw, WithoutAFontControlsAreDrawnWithoutText) {
    DialogModel model;
    ASSERT_TRUE(BuildModel(Cases()[0], nullptr, &model));
    EXPECT_EQ(DialogTextHeight(model, nullptr), model.baseY);
    DialogCanvas canvas;
    canvas.Resize(model.window.width, model.window.height);
    DrawDialog(model, canvas, {nullptr, model.baseY, -1, false});
    // The Go! button's black frame is there; nothing drawn is black inside it but the frame.
    const DialogRect client = ClientRect(model);
    DialogRect go = ControlRect(model, Control(model, kGo));
    go.x += client.x;
    go.y += client.y;
    const std::uint32_t* pixels = canvas.Pixels();
    EXPECT_EQ(pixels[go.y * canvas.Width() + go.x], 0x000000u);
    for (int y = go.y + 2; y < go.y + go.height - 2; ++y)
        for (int x = go.x + 2; x < go.x + go.width - 2; ++x)
            ASSERT_EQ(pixels[y * canvas.Width() + x], kDialogFace) << x << "," << y;
}

// What the dialog procedure was told, and when the mouse was held for the window.
struct Recorder {
    std::vector<std::string> events;
};
Recorder* recorder = nullptr;

LRESULT RecordingProcedure(WindowHandle, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    char line[64];
    if (message == WM_COMMAND)
        std::snprintf(line, sizeof line, "command %d", static_cast<int>(wParam));
    else if (message == WM_LBUTTONDOWN)
        std::snprintf(line, sizeof line, "surface %d,%d", static_cast<int>(lParam & 0xFFFF),
                      static_cast<int>(lParam >> 16 & 0xFFFF));
    else if (message == WM_NCLBUTTONDOWN)
        std::snprintf(line, sizeof line, "caption %d", static_cast<int>(wParam));
    else
        return 0;
    recorder->events.push_back(line);
    return 1;
}

class DialogSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        recorder = &record;
        ASSERT_TRUE(LoadDialogModel(kTemplate, RecordingProcedure, &model));
        SetDialogBaseUnits(model, 6, 13);
        session.captureMouse = [this](bool on) {
            record.events.push_back(on ? "capture" : "release");
        };
    }
    void TearDown() override { recorder = nullptr; }

    // The window point at the centre of a control.
    DialogPoint Centre(int id) {
        const DialogRect client = ClientRect(model);
        const DialogRect rect = ControlRect(model, Control(model, id));
        return {client.x + rect.x + rect.width / 2, client.y + rect.y + rect.height / 2};
    }

    Recorder record;
    DialogModel model;
    DialogSession session{model};
};

TEST_F(DialogSessionTest, PressAndReleaseOnAControlClicksIt) {
    const DialogPoint go = Centre(kGo);
    const std::uint64_t revision = model.revision;
    session.Press(go.x, go.y);
    EXPECT_EQ(session.Pressed(), IndexOf(model, kGo));
    EXPECT_TRUE(session.PressedInside());
    EXPECT_GT(model.revision, revision);
    session.Move(go.x + 1, go.y);
    session.Release(go.x + 1, go.y);
    EXPECT_EQ(session.Pressed(), -1);
    // The mouse is let go before the procedure hears of the click.
    EXPECT_EQ(record.events, (std::vector<std::string>{"capture", "release", "command 1030"}));

    // An automatic check box toggles on its click.
    const DialogPoint mmx = Centre(kMmx);
    SetKind(Control(model, kMmx), BS_AUTOCHECKBOX);
    session.Press(mmx.x, mmx.y);
    session.Release(mmx.x, mmx.y);
    EXPECT_EQ(Control(model, kMmx).checked, BST_CHECKED);
}

TEST_F(DialogSessionTest, ReleaseAwayFromThePressedControlDoesNothing) {
    const DialogPoint go = Centre(kGo);
    const DialogPoint exit = Centre(kExit);
    session.Press(go.x, go.y);
    session.Move(exit.x, exit.y);
    EXPECT_FALSE(session.PressedInside());
    EXPECT_EQ(session.DrawState(nullptr, 13).pressedInside, false);
    session.Move(go.x, go.y);
    EXPECT_TRUE(session.PressedInside());
    session.Move(exit.x, exit.y);
    session.Release(exit.x, exit.y); // over another control: still no click
    EXPECT_EQ(record.events, (std::vector<std::string>{"capture", "release"}));
    // Moves and releases without a press are nothing.
    session.Move(go.x, go.y);
    session.Release(go.x, go.y);
    EXPECT_EQ(record.events.size(), 2u);
}

TEST_F(DialogSessionTest, KeysAndPressesOutsideTheControls) {
    // Escape first abandons a press in progress, then cancels.
    const DialogPoint go = Centre(kGo);
    session.Press(go.x, go.y);
    session.Escape();
    EXPECT_EQ(session.Pressed(), -1);
    session.Escape();
    session.Close();
    session.Enter(); // the default button, Go!
    // A press on the free surface (also inside a group box, which lets it through) reaches
    // the procedure in client coordinates; a press in the caption area asks for a drag; the
    // thin frame does nothing.
    const DialogRect client = ClientRect(model);
    session.Press(client.x + 2, client.y + 2);
    session.Press(client.x + 9, client.y + 40);
    session.Press(10, kDialogFrame + 5);
    EXPECT_EQ(session.LastPress().x, 10);
    session.Press(1, 1);
    EXPECT_EQ(record.events, (std::vector<std::string>{"capture", "release", "command 2",
                                                       "command 2", "command 1030", "surface 2,2",
                                                       "surface 9,40", "caption 2"}));
}

} // namespace

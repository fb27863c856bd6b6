// Faults from outside, on the headless backend: the window closed by the window manager in
// every phase, no audio device, a working directory that cannot be written. Every run must end
// with exit code 0, the display handed back and the user's font smoothing restored.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/run.h"
#include "game/world.h"
#include "platform/null/null_audio.h"
#include "platform/null/null_dialog.h"
#include "platform/null/null_platform.h"
#include "platform/windows.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitButton = 1029;

// Every test runs in a fresh directory of its own, since the run writes its log into the
// current directory.
class FaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vrok-faults-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previousDir = cwd;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        Reset();
    }
    void TearDown() override {
        NullSetFlipObserver(nullptr);
        NullFailAudioInit(false);
        NullReset();
        EXPECT_EQ(chdir(previousDir.c_str()), 0);
        chmod(dir.c_str(), 0700);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    void Reset() {
        NullReset();
        NullFailAudioInit(false);
        phaseAtClose = RunPhase::Starting;
        flipsAtClose = -1;
        gameFrames = 0;
    }

    // Runs the program with the user's smoothing `before`; the window manager closes the game
    // window right after presentation `closeAfter` (-1: never; then Escape after 30 game
    // frames). Checks what every ending must leave behind.
    int Run(std::uint32_t before, int closeAfter) {
        SetFontSmoothing(before);
        NullSetFlipObserver([this, closeAfter](int flipIndex, const NullFrame&) {
            std::uint32_t smoothing = 99;
            GetFontSmoothing(&smoothing);
            EXPECT_EQ(smoothing, 0u) << "smoothing is off while frames are shown";
            if (runPhase == RunPhase::Game)
                ++gameFrames;
            if (flipIndex == closeAfter) {
                phaseAtClose = runPhase;
                flipsAtClose = flipIndex + 1;
                NullRequestClose();
            }
            if (closeAfter < 0 && gameFrames == 30)
                NullPressKey(VK_ESCAPE, true);
        });
        const int exitCode = WinMain(GetProgramModule(), nullptr, "", SW_SHOWDEFAULT);
        NullSetFlipObserver(nullptr);
        std::uint32_t after = 99;
        EXPECT_TRUE(GetFontSmoothing(&after));
        EXPECT_EQ(after, before) << "the user's font smoothing is back";
        EXPECT_FALSE(NullGetVideoStats().exclusive) << "the desktop is handed back";
        EXPECT_FALSE(NullGetAudioState().open) << "the sound device is released";
        return exitCode;
    }

    std::string Log() const {
        std::ifstream in(dir + "/soundsystem.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string dir;
    std::string previousDir;
    RunPhase phaseAtClose = RunPhase::Starting;
    int flipsAtClose = -1;
    int gameFrames = 0;
};

TEST_F(FaultTest, TheWindowClosedInTheLoadingWaitTheTitleOrTheGameEndsTheRunAtOnce) {
    const struct {
        RunPhase phase;
        int closeAfter; // presentation index: 0 is the loading screen
        bool returnAtWait;
    } cases[] = {
        {RunPhase::Loading, 0, true}, // taken by the wait's own message loop
        {RunPhase::Title, 4, false},
        {RunPhase::Game, 40, true},
    };
    for (const auto& c : cases) {
        for (std::uint32_t before : {0u, 1u}) {
            Reset();
            if (c.returnAtWait)
                NullScheduleKeyAtWait(VK_RETURN, true);
            EXPECT_EQ(Run(before, c.closeAfter), 0);
            EXPECT_EQ(phaseAtClose, c.phase);
            EXPECT_EQ(NullGetVideoStats().flips, flipsAtClose) << "nothing presented after it";
            EXPECT_EQ(NullGetVideoStats().modeRestores, 1);
            EXPECT_TRUE(NullMessageBoxes().empty());
        }
    }
}

TEST_F(FaultTest, ClosingTheDialogIsIgnoredUntilExitOrGo) {
    // The dialog's close is its cancel command, which it does not act on: only "Exit" or
    // "Go!" leave it.
    for (std::uint32_t before : {0u, 1u}) {
        Reset();
        NullSetDialogScript(
            {{NullDialogActionKind::Close}, {NullDialogActionKind::Click, kExitButton}});
        EXPECT_EQ(Run(before, -1), 0);
        EXPECT_EQ(NullLastDialog().endedAtAction, 1) << "ended by Exit, not by the close";
        EXPECT_EQ(NullGetVideoStats().flips, 0);
    }
    // Closed, then Return: "Go!", and the run goes on until the game window is closed.
    Reset();
    NullSetDialogScript({{NullDialogActionKind::Close}});
    NullScheduleKeyAtWait(VK_RETURN, true);
    EXPECT_EQ(Run(1, 5), 0);
    EXPECT_EQ(NullLastDialog().endedAtAction, 1) << "the Return after the close";
    EXPECT_EQ(phaseAtClose, RunPhase::Game);
}

TEST_F(FaultTest, WithoutAnAudioDeviceTheGameRunsSilentlyAndTheLogSaysSo) {
    NullFailAudioInit(true);
    NullScheduleKeyAtWait(VK_RETURN, true);
    NullScheduleKey(3, VK_RIGHT, true);
    EXPECT_EQ(Run(1, -1), 0);
    EXPECT_EQ(gameFrames, 31) << "30 frames, then the one under way when Escape came";
    EXPECT_GT(player.x, 20) << "the player walked";
    const std::string log = Log();
    for (const char* line : {"] TSoundSystem->Init->BASS_Init returned: 0\n",
                             "] TSoundSystem->Load->BASS_MusicLoad returned: 0\n",
                             "] BASS_Start() returned: 0\n", "] End Log Session at "}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    }
}

TEST_F(FaultTest, AWorkingDirectoryThatCannotBeWrittenLeavesNoLogAndTheGameRuns) {
    // Permission bits do not stop root; /proc refuses new files to everyone.
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    std::string readOnly = dir;
    if (std::FILE* probe = std::fopen("probe", "w")) {
        std::fclose(probe);
        std::remove("probe");
        readOnly = "/proc";
    }
    ASSERT_EQ(chdir(readOnly.c_str()), 0);
    NullScheduleKeyAtWait(VK_RETURN, true);
    EXPECT_EQ(Run(1, -1), 0);
    EXPECT_EQ(gameFrames, 31);
    EXPECT_FALSE(fs::exists(readOnly + "/soundsystem.log"));
}

} // namespace

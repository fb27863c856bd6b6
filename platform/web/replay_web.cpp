// The program's half of the page's replay mode (replay.js is the page's half): the transcript
// lines, built by the same code as the native replay tool's from this program's own state;
// the stop, as a user closing the window; where the start-up dialog's controls are; and two
// jobs the page can ask for instead of a run: the generator's first numbers and the game
// frame's time. Called by the page only, by name.

#include <emscripten.h>

#include <string>
#include <vector>

#include "app/run.h"
#include "bench/web_bench.h"
#include "display/display.h"
#include "platform/common/dialog_model.h"
#include "support/random.h"
#include "tools/replay/transcript.h"

namespace {

constexpr int kSetupDialogTemplate = 105;

struct TReplay {
    long presents = 0;
    std::vector<std::string> boxCaptions;
    std::vector<std::string> boxTexts;
    std::string line; // the latest line handed to the page
};

TReplay replay;

// The model below is only measured, never run: its procedure answers nothing.
LRESULT MeasuredOnly(WindowHandle, std::uint32_t, WPARAM, LPARAM) {
    return 0;
}

} // namespace

extern "C" {

// The line of the presentation with this index, the frame on the canvas being the display's.
EMSCRIPTEN_KEEPALIVE const char* vrok_replay_frame_line(int index) {
    ++replay.presents;
    const int depth = run.display != nullptr ? run.display->bitsPerPixel : 0;
    replay.line = TranscriptFrameLine(index, runPhase, depth);
    return replay.line.c_str();
}

// 1 when the run is to stop after this presentation: `maxPresents` presentations made (-1:
// no such limit), or the game at its frame `gameFrames` (0: no such limit).
EMSCRIPTEN_KEEPALIVE int vrok_replay_stop_due(int maxPresents, int gameFrames) {
    return replay.presents == maxPresents ||
                   (runPhase == RunPhase::Game && frameReport.frame == gameFrames)
               ? 1
               : 0;
}

// Closes the program's window as a user's window manager would: the message pump of the next
// presentation (or of the wait) finds the close, and the run ends through its normal path.
EMSCRIPTEN_KEEPALIVE void vrok_replay_close() {
    if (run.display != nullptr && run.display->window != nullptr)
        PostPlatformMessage(run.display->window, WM_CLOSE, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void vrok_replay_message_box(const char* caption, const char* text) {
    replay.boxCaptions.push_back(caption != nullptr ? caption : "");
    replay.boxTexts.push_back(text != nullptr ? text : "");
}

// The closing line.
EMSCRIPTEN_KEEPALIVE const char* vrok_replay_end_line(int exitCode) {
    std::vector<TTranscriptMessageBox> boxes;
    for (std::size_t i = 0; i < replay.boxCaptions.size(); ++i)
        boxes.push_back({replay.boxCaptions[i], replay.boxTexts[i]});
    replay.line = TranscriptEndLine(exitCode, replay.presents, boxes);
    return replay.line.c_str();
}

// Where control `id` of the start-up dialog is in the dialog's picture (its window, frame
// included), as x, y, width, height in `box`; 0 when the template has no such control.
EMSCRIPTEN_KEEPALIVE int vrok_replay_control_box(int id, int* box) {
    DialogModel model;
    if (!LoadDialogModel(kSetupDialogTemplate, MeasuredOnly, &model))
        return 0;
    const FontHandle font = CreateDialogFont(model);
    SetDialogFont(model, font);
    if (font != nullptr)
        DeletePlatformFont(font);
    const DialogRect client = ClientRect(model);
    for (const DialogControl& control : model.controls) {
        if (control.id != id)
            continue;
        const DialogRect rect = ControlRect(model, control);
        box[0] = client.x + rect.x;
        box[1] = client.y + rect.y;
        box[2] = rect.width;
        box[3] = rect.height;
        return 1;
    }
    return 0;
}

// The generator's first `count` numbers, one a line; nothing may have drawn from it before.
EMSCRIPTEN_KEEPALIVE const char* vrok_replay_random_numbers(int count) {
    replay.line.clear();
    for (int i = 0; i < count; ++i)
        replay.line += std::to_string(Rand()) + "\n";
    return replay.line.c_str();
}

// The game frame's time in nanoseconds (see bench/web_bench.h); negative when it could not
// be timed.
EMSCRIPTEN_KEEPALIVE double vrok_replay_time_game_frames(int frames, int repetitions) {
    return TimeGameFramesInBrowser(frames, repetitions);
}

} // extern "C"

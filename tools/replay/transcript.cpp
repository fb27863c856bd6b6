/*
 * Builds the replay transcript's lines as hand-written JSON text. TranscriptFrameLine writes a
 * presentation's index, phase name and depth, then appends fields read from global state:
 * frameReport, player, enemies, bubbles and timers in the Game phase, or titleReport in the Title
 * phase. TranscriptEndLine writes the closing object with the exit code, the presentation count
 * and each message box. JsonString and JsonArray do the escaping and joining for both, and every
 * line ends in a newline, so there is one object per line.
 */
#include "tools/replay/transcript.h"

#include <cstdio>

#include "game/world.h"

namespace {

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // Eight bytes fit the six-character escape plus its terminator.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The comma fold runs left to right, so `first` is cleared only after the first value is added;
// JsonArray(1, 2) gives "[1, 2]". Each value must be a type std::to_string accepts.
template <typename... Values> std::string JsonArray(Values... values) {
    std::string out = "[";
    bool first = true;
    ((out += (first ? "" : ", ") + std::to_string(values), first = false), ...);
    return out + "]";
}

const char* PhaseName(RunPhase phase) {
    switch (phase) {
    case RunPhase::Loading:
        return "loading";
    case RunPhase::Title:
        return "title";
    case RunPhase::Game:
        return "game";
    // Any phase other than the three named ones is reported as "starting".
    default:
        return "starting";
    }
}

// Each field starts with ", " because the result is appended right after depth in the frame line.
std::string GameFields() {
    std::string out;
    out += ", \"frame\": " + std::to_string(frameReport.frame);
    out += ", \"phases\": " + JsonArray(frameReport.phasesUsed[0], frameReport.phasesUsed[1],
                                        frameReport.phasesUsed[2]);
    out += ", \"hitTimer\": " + std::to_string(hitTimer);
    out += std::string(", \"presented\": ") +
           (frameReport.presentedWobble ? "\"wobble\"" : "\"scene\"");
    out += ", \"shootCooldown\": " + std::to_string(shootCooldown);
    out += ", \"nextBubble\": " + std::to_string(nextBubble);
    out += ", \"debug\": " + JsonString(frameReport.debugLine);
    const TPlayer& p = player;
    out += ", \"player\": " + JsonArray(p.x, p.y, p.col, p.row, p.facing, p.jumpStep, p.walkDir,
                                        p.frame, p.frameTimer, p.shootTimer);
    out += ", \"enemies\": [";
    bool first = true;
    for (int i = 0; i < 256; ++i) {
        const TEnemy& e = enemies[i];
        // Only enemies whose alive is exactly 1 are listed, with the slot index first so entries
        // can be matched across frames.
        if (e.alive != 1)
            continue;
        out += (first ? "" : ", ") + JsonArray(i, e.x, e.y, e.col, e.row, e.facing, e.walkDir,
                                               e.alive, e.frame, e.frameTimer);
        first = false;
    }
    out += "], \"bubbles\": [";
    first = true;
    for (int i = 0; i < 256; ++i) {
        const TBubble& b = bubbles[i];
        // A bubble stays listed while it is active or while its pop timer is running.
        if (b.active == 0 && b.popTimer == 0)
            continue;
        out +=
            (first ? "" : ", ") + JsonArray(i, b.x, b.y, b.col, b.row, b.dx, b.holdsEnemy, b.life,
                                            b.active, b.flightTimer, b.still, b.popTimer);
        first = false;
    }
    return out + "]";
}

} // namespace

std::string TranscriptFrameLine(long present, RunPhase phase, int depth) {
    std::string line = "{\"present\": " + std::to_string(present);
    line += std::string(", \"phase\": \"") + PhaseName(phase) + "\"";
    line += ", \"depth\": " + std::to_string(depth);
    // Phases other than Game and Title get only present, phase and depth.
    if (phase == RunPhase::Game)
        line += GameFields();
    else if (phase == RunPhase::Title)
        line += ", \"t1\": " + std::to_string(titleReport.t1) +
                ", \"t2\": " + std::to_string(titleReport.t2) +
                ", \"light\": " + JsonArray(titleReport.lightX, titleReport.lightY);
    return line + "}\n";
}

std::string TranscriptEndLine(int exitCode, long presents,
                              const std::vector<TTranscriptMessageBox>& messageBoxes) {
    std::string end = "{\"end\": true, \"exitCode\": " + std::to_string(exitCode) +
                      ", \"presents\": " + std::to_string(presents) + ", \"messageBoxes\": [";
    bool first = true;
    for (const TTranscriptMessageBox& box : messageBoxes) {
        end += (first ? "" : ", ") + std::string("{\"caption\": ") + JsonString(box.caption) +
               ", \"text\": " + JsonString(box.text) + "}";
        first = false;
    }
    return end + "]}\n";
}

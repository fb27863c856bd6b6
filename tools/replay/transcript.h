#pragma once
// The replay transcript: one JSON object per presented frame and a closing line. Built from
// the run's own state only, so that every backend that can run the program writes the same
// transcript for the same run.

#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"

// A message box the run showed, in the order shown.
struct TTranscriptMessageBox {
    std::string_view caption;
    std::string_view text;
};

// The line for one presentation (newline included): its index, the run's phase, the
// presented frame's depth in bits per pixel, and what the phase's latest frame reported.
std::string TranscriptFrameLine(long present, RunPhase phase, int depth);

// The closing line (newline included): the program's exit code, the number of
// presentations and the message boxes shown.
std::string TranscriptEndLine(int exitCode, long presents,
                              const std::vector<TTranscriptMessageBox>& messageBoxes);

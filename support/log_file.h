#pragma once
// An append-only text log: a header and a start line when it is created, one time-stamped line
// per Write, an end line at Finish. The file is opened and closed around every line, so all
// that was written is on disk even if the process ends abruptly. A handful of lines per run,
// not per-frame tracing. Only a regular file is written: a symbolic link, FIFO or device at
// the path is left alone and its lines are skipped, as they are where the file cannot be
// created.

#include <cstdio>
#include <ctime>
#include <functional>

class TLogFile {
  public:
    FILE* file;     // the stream of the line being written; stale once the line is done
    char name[512]; // the path, reopened for every line; empty when the path was refused

    // Creates (or empties) the file at `path` and writes the header and start lines. A path
    // longer than 511 characters is refused: no file is written and Write and Finish then
    // do nothing.
    explicit TLogFile(const char* path);

    // Appends "[hh:mm] message" with the message formatted like printf; a message longer
    // than 1023 characters is cut there. A line that cannot be written is skipped.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Appends the end line.
    void Finish();
};

// Where every log in the process reads the local time; an empty function restores the
// system clock (time, then localtime). Tests use it to fix the time of the lines.
void SetLogClock(std::function<std::tm()> clock);

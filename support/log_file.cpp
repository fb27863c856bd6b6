#include "support/log_file.h"

#include <cstdarg>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<std::tm()>& LogClock() {
    static std::function<std::tm()> clock;
    return clock;
}

// The local time, read once per line.
std::tm Now() {
    if (LogClock())
        return LogClock()();
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

// Opens the log at `path` for writing, emptied or for appending. The directory may be shared
// with other users, so the path is only taken as it is: a symbolic link is not followed (a
// planted one would have the log overwrite its target, a dangling one create it), and a
// FIFO or device is neither waited on nor truncated. Null when the path is not a regular file
// that can be written; the line is then skipped as in a directory that cannot be written.
std::FILE* OpenLog(const char* path, bool empty) {
    const int fd = open(
        path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (empty ? 0 : O_APPEND),
        0666);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (empty && ftruncate(fd, 0) != 0)) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, empty ? "w" : "a");
    if (file == nullptr)
        close(fd);
    return file;
}

} // namespace

void SetLogClock(std::function<std::tm()> clock) {
    LogClock() = std::move(clock);
}

TLogFile::TLogFile(const char* path) : file(nullptr), name{} {
    if (path == nullptr || std::strlen(path) >= sizeof(name))
        return;
    const std::tm now = Now();
    file = OpenLog(path, true);
    if (file != nullptr) {
        std::fprintf(file, "---------- TALPOR LOG: %s ---------\n", path);
        std::fprintf(file, "[%02d:%02d] Starting Log Session at %d/%02d/%04d\n", now.tm_hour,
                     now.tm_min, now.tm_mday, now.tm_mon + 1, now.tm_year + 1900);
        std::fclose(file);
        file = nullptr;
    }
    std::strcpy(name, path);
}

void TLogFile::Write(const char* format, ...) {
    if (name[0] == '\0')
        return;
    char message[1024]; // longer messages are cut at 1023 characters
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    file = OpenLog(name, false);
    if (file == nullptr)
        return;
    const std::tm now = Now();
    std::fprintf(file, "[%02d:%02d] %s\n", now.tm_hour, now.tm_min, message);
    std::fclose(file);
    file = nullptr;
}

void TLogFile::Finish() {
    if (name[0] == '\0')
        return;
    const std::tm now = Now();
    file = OpenLog(name, false);
    if (file == nullptr)
        return;
    std::fprintf(file, "[%02d:%02d] End Log Session at %d/%02d/%04d\n", now.tm_hour, now.tm_min,
                 now.tm_mday, now.tm_mon + 1, now.tm_year + 1900);
    std::fclose(file);
    file = nullptr;
}

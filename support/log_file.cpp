#include "support/log_file.h"

#include <cstdarg>
#include <cstring>
#include <utility>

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

} // namespace

void SetLogClock(std::function<std::tm()> clock) {
    LogClock() = std::move(clock);
}

TLogFile::TLogFile(const char* path) : file(nullptr), name{} {
    if (path == nullptr || std::strlen(path) >= sizeof(name))
        return;
    const std::tm now = Now();
    file = std::fopen(path, "w");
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
    file = std::fopen(name, "a");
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
    file = std::fopen(name, "a");
    if (file == nullptr)
        return;
    std::fprintf(file, "[%02d:%02d] End Log Session at %d/%02d/%04d\n", now.tm_hour, now.tm_min,
                 now.tm_mday, now.tm_mon + 1, now.tm_year + 1900);
    std::fclose(file);
    file = nullptr;
}

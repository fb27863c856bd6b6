// TLogFile with long and odd messages and paths: every line it writes is the message cut at
// 1023 characters, and a path longer than 511 characters leaves no file behind.
//
// Input: the first byte chooses the path's length (0 to 765, so both sides of the limit), the
// rest is the message, NULs and all.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/log_file.h"

namespace {

namespace fs = std::filesystem;

// Made on first use, removed at exit; never destroyed, so the exit handler can still read it.
const fs::path& Directory() {
    static const fs::path* dir = [] {
        std::string pattern = (fs::temp_directory_path() / "vrok-fuzz-log-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::tm time{};
        time.tm_year = 2026 - 1900;
        time.tm_mon = 2;
        time.tm_mday = 5;
        time.tm_hour = 9;
        time.tm_min = 7;
        SetLogClock([time] { return time; });
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Directory(), ignored);
        });
        return new fs::path(pattern);
    }();
    return *dir;
}

void Require(bool holds) {
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // A path inside the directory, grown with "./" to the length asked for.
    const size_t wanted = static_cast<size_t>(data[0]) * 3;
    std::string path = Directory().string() + "/";
    while (path.size() + 5 < wanted)
        path += (wanted - path.size() - 5) >= 2 ? "./" : "/";
    path += "l.log";
    const fs::path file = Directory() / "l.log";

    const std::string message(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string text = message.substr(0, message.find('\0')); // what %s sees
    {
        TLogFile log(path.c_str());
        log.Write("%s", message.c_str());
        log.Write("%.*s|%d", static_cast<int>(message.size()), message.data(),
                  static_cast<int>(size));
        log.Finish();
    }

    if (path.size() > 511) {
        Require(!fs::exists(file));
        return 0;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    const std::string expected = "---------- TALPOR LOG: " + path + " ---------\n" +
                                 "[09:07] Starting Log Session at 5/03/2026\n" + "[09:07] " +
                                 text.substr(0, 1023) + "\n" + "[09:07] " +
                                 (text + "|" + std::to_string(size)).substr(0, 1023) + "\n" +
                                 "[09:07] End Log Session at 5/03/2026\n";
    Require(written == expected);
    fs::remove(file);
    return 0;
}

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/log_file.h"

namespace {

namespace fs = std::filesystem;

std::tm At(int year, int month, int day, int hour, int minute) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    return time;
}

std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class LogFileTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vrok-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        SetClock(At(2026, 3, 5, 9, 7));
    }
    void TearDown() override {
        SetLogClock(nullptr);
        fs::remove_all(dir);
    }
    void SetClock(std::tm time) {
        SetLogClock([time] { return time; });
    }
    fs::path dir;
};

TEST_F(LogFileTest, LinesCarryTheirTimeAndTheDateReadsDayMonthYear) {
    const std::string path = (dir / "sound.log").string();
    TLogFile log(path.c_str());
    SetClock(At(2026, 3, 5, 14, 30));
    log.Write("handle %d, %s", 42, "ok");
    SetClock(At(2026, 12, 31, 23, 59));
    log.Finish();
    EXPECT_EQ(Lines(path), (std::vector<std::string>{
                               "---------- TALPOR LOG: " + path + " ---------",
                               "[09:07] Starting Log Session at 5/03/2026",
                               "[14:30] handle 42, ok",
                               "[23:59] End Log Session at 31/12/2026",
                           }));
    EXPECT_STREQ(log.name, path.c_str());
}

TEST_F(LogFileTest, ARelativeNameIsRepeatedAsGivenAndANewLogEmptiesTheOld) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    {
        TLogFile first("soundsystem.log");
        first.Write("first run");
        first.Finish();
    }
    TLogFile second("soundsystem.log");
    second.Write("second run");
    fs::current_path(previous);
    EXPECT_EQ(Lines(dir / "soundsystem.log"),
              (std::vector<std::string>{
                  "---------- TALPOR LOG: soundsystem.log ---------",
                  "[09:07] Starting Log Session at 5/03/2026",
                  "[09:07] second run",
              }));
}

TEST_F(LogFileTest, LongMessagesAreCutAt1023Characters) {
    const std::string path = (dir / "long.log").string();
    TLogFile log(path.c_str());
    const std::string exact(1023, 'a');
    const std::string longer = std::string(1023, 'b') + "tail that is lost";
    log.Write("%s", exact.c_str());
    log.Write("%s", longer.c_str());
    log.Write("%s%s", std::string(5000, 'c').c_str(), "!");
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "[09:07] " + exact);
    EXPECT_EQ(lines[3], "[09:07] " + std::string(1023, 'b'));
    EXPECT_EQ(lines[4], "[09:07] " + std::string(1023, 'c'));
}

TEST_F(LogFileTest, PathsLongerThan511CharactersAreRefused) {
    // "./" repeated keeps the file in `dir` while the path grows to the length wanted.
    auto pathOfLength = [&](size_t length) {
        std::string path = dir.string() + "/";
        const std::string file = "x.log";
        while (path.size() + file.size() < length)
            path += (length - path.size() - file.size()) >= 2 ? "./" : "/";
        return path + file;
    };
    const std::string longest = pathOfLength(511);
    ASSERT_EQ(longest.size(), 511u);
    {
        TLogFile log(longest.c_str());
        log.Write("kept");
        EXPECT_EQ(Lines(dir / "x.log").size(), 3u);
    }
    fs::remove(dir / "x.log");

    const std::string tooLong = pathOfLength(512);
    ASSERT_EQ(tooLong.size(), 512u);
    TLogFile refused(tooLong.c_str());
    refused.Write("lost");
    refused.Finish();
    EXPECT_FALSE(fs::exists(dir / "x.log"));
    EXPECT_EQ(refused.name[0], '\0');
}

TEST_F(LogFileTest, LinesThatCannotBeWrittenAreSkipped) {
    const std::string missing = (dir / "no-such-dir" / "sound.log").string();
    TLogFile log(missing.c_str());
    log.Write("nowhere %d", 1);
    log.Finish();
    EXPECT_FALSE(fs::exists(missing));

    // The directory goes away between lines: those lines are lost, the log goes on.
    fs::create_directory(dir / "gone");
    const std::string vanishing = (dir / "gone" / "sound.log").string();
    TLogFile later(vanishing.c_str());
    fs::remove_all(dir / "gone");
    later.Write("lost");
    later.Finish();
    EXPECT_FALSE(fs::exists(vanishing));
    EXPECT_EQ(later.file, nullptr);
}

} // namespace

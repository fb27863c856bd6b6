/*
 * Tests TLogFile against real files in a fresh temporary directory per test, with the log's clock
 * replaced through SetLogClock so time stamps are fixed. A log file has a header naming the path
 * as given, a start line, one time-stamped line per Write and an end line from Finish. The
 * remaining tests set the limits: messages are cut at 1023 characters, paths over 511 are refused,
 * and lines that cannot be written are lost without failing. Symbolic links, FIFOs and devices at
 * the log's path are never written through.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/log_file.h"

namespace {

namespace fs = std::filesystem;

// tm_year counts from 1900 and tm_mon from 0, so At(2026, 3, 5, 9, 7) gives tm_year 126 and tm_mon
// 2; every other field stays zero.
std::tm At(int year, int month, int day, int hour, int minute) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    return time;
}

// Reads raw bytes, so a link target's content compares exactly, trailing newline included.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each element is one line without its newline; a file that does not exist gives an empty vector.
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
        // mkdtemp rewrites the trailing XXXXXX in place, which is why it gets the string's
        // writable buffer.
        std::string pattern = (fs::temp_directory_path() / "vrok-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The clock is fixed before any TLogFile exists, so each log's header and start line carry
        // 09:07 unless a test moves the clock first.
        SetClock(At(2026, 3, 5, 9, 7));
    }
    void TearDown() override {
        // Puts the log's own clock back so the fixed time cannot reach later tests.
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
    // Moving the clock after construction changes only the lines written later. The end line's
    // date shows the day unpadded and the month padded, as 31/12/2026 beside 5/03/2026.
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
        // This log's end line is missing from the expected file: opening the same name again
        // starts it empty.
        TLogFile first("soundsystem.log");
        first.Write("first run");
        first.Finish();
    }
    TLogFile second("soundsystem.log");
    second.Write("second run");
    // The working directory is restored before reading, and the header still shows the relative
    // name rather than a full path.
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
    // The cut comes after formatting: 5000 c's plus "!" keep only the first 1023 c's.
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
        // Each "./" adds two characters without changing the directory. When one character is
        // left, a single "/" fills it, so the path reaches exactly the length asked for.
        while (path.size() + file.size() < length)
            path += (length - path.size() - file.size()) >= 2 ? "./" : "/";
        return path + file;
    };
    const std::string longest = pathOfLength(511);
    ASSERT_EQ(longest.size(), 511u);
    {
        TLogFile log(longest.c_str());
        log.Write("kept");
        // Three lines: the header, the start line and the one Write.
        EXPECT_EQ(Lines(dir / "x.log").size(), 3u);
    }
    fs::remove(dir / "x.log");

    const std::string tooLong = pathOfLength(512);
    ASSERT_EQ(tooLong.size(), 512u);
    // One character more and nothing is created and the name is left empty, yet Write and Finish
    // still return normally.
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
    // The directory that received the header is removed under the open log. Later lines are lost,
    // the file does not come back, and the handle ends up null.
    fs::remove_all(dir / "gone");
    later.Write("lost");
    later.Finish();
    EXPECT_FALSE(fs::exists(vanishing));
    EXPECT_EQ(later.file, nullptr);
}

TEST_F(LogFileTest, ASymbolicLinkAtTheLogsPathIsNeverFollowed) {
    // Another user of a shared directory plants the link, before the run or between lines.
    const fs::path target = dir / "precious.txt";
    const fs::path log = dir / "soundsystem.log";
    // Both orders are tried: a link that exists before construction, and one swapped in after the
    // header, so a log that reopened its path for a later line would meet the link.
    for (bool plantedLater : {false, true}) {
        std::ofstream(target) << "keep me\n";
        fs::remove(log);
        if (!plantedLater)
            fs::create_symlink(target, log);
        TLogFile run(log.string().c_str());
        if (plantedLater) {
            fs::remove(log);
            fs::create_symlink(target, log);
        }
        run.Write("a line");
        run.Finish();
        EXPECT_EQ(ReadAll(target), "keep me\n") << "planted later: " << plantedLater;
        // The link itself is left in place, the target keeps its text, and the log ends with no
        // open file.
        EXPECT_TRUE(fs::is_symlink(log));
        EXPECT_EQ(run.file, nullptr);
    }

    // A dangling link does not create its target.
    fs::remove(log);
    const fs::path absent = dir / "absent.txt";
    fs::create_symlink(absent, log);
    TLogFile dangling(log.string().c_str());
    dangling.Write("a line");
    dangling.Finish();
    EXPECT_FALSE(fs::exists(absent));
    // symlink_status confirms that nothing, not even a link, was made at the absent path.
    EXPECT_FALSE(fs::exists(fs::symlink_status(absent)));
}

TEST_F(LogFileTest, AFifoOrDeviceAtTheLogsPathIsNeitherWaitedOnNorWritten) {
    // Without a reader, opening a FIFO for writing would wait for one; with a reader, the log
    // would go into it.
    const fs::path fifo = dir / "soundsystem.log";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        TLogFile unread(fifo.c_str());
        unread.Write("a line");
        unread.Finish();
    }
    // O_NONBLOCK lets the test open the reading end without waiting for a writer, so the second
    // log meets a FIFO that has a reader.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    TLogFile read(fifo.c_str());
    read.Write("a line");
    read.Finish();
    char byte = 0;
    // With no writer left and nothing queued, read returns 0, which is end of file.
    EXPECT_EQ(::read(reader, &byte, 1), 0) << "nothing was written into the FIFO";
    close(reader);
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

    // A device: the log goes on without a file, its name kept as given.
    TLogFile device("/dev/null");
    device.Write("a line");
    device.Finish();
    EXPECT_STREQ(device.name, "/dev/null");
    EXPECT_EQ(device.file, nullptr);
}

} // namespace

// vrok-replay: the whole program on the headless backend, driven by a key script. Prints one
// JSON object per presented frame and a closing line; deterministic for the same arguments.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/run.h"
#include "display/display.h"
#include "platform/null/null_dialog.h"
#include "platform/null/null_platform.h"
#include "platform/resources.h"
#include "platform/video.h"
#include "platform/windows.h"
#include "tools/replay/invariants.h"
#include "tools/replay/key_script.h"
#include "tools/replay/random_keys.h"
#include "tools/replay/transcript.h"

namespace {

// Exit codes besides the program's own (0).
constexpr int kExitRefused = 2;    // an option or an input refused, before the run
constexpr int kExitInvariant = 3;  // --check-invariants found a broken invariant
constexpr int kExitOutput = 4;     // a frame picture or the transcript could not be written
constexpr int kExitNeverPlays = 5; // --game-frames cannot be reached: the title never ends

// 1 << 20 is 1,048,576 bytes; a file of exactly that size is still accepted.
constexpr std::size_t kMaxKeyScriptBytes = 1 << 20;
// One virtual minute per presentation at most: the virtual counter then stays far inside its
// 64 bits however long a run goes on.
constexpr double kMaxMsPerPresent = 60000.0;
constexpr int kDisplayWidth = 320; // the display mode the game asks for
constexpr int kDisplayHeight = 240;

// Holds the defaults a run uses when an option is absent. maxPresentsGiven and modesGiven record
// that the option was written, because main treats an explicit value differently from the default.
struct Options {
    std::string keysPath;
    long maxPresents = 100000;
    bool maxPresentsGiven = false;
    long gameFrames = 0; // 0: no limit of its own
    double msPerPresent = 16.667;
    std::string pngDir;
    std::set<long> pngList; // empty: every frame
    std::string exportDir;
    int depth = 0;
    std::string dialog = "go";
    std::vector<NullMode> modes;
    bool modesGiven = false;
    NullVideoStep failStep = NullVideoStep::None;
    bool randomKeys = false;
    std::uint64_t randomSeed = 0;
    bool checkInvariants = false;
    long clockOffsetHours = 0;
    bool quiet = false;
};

// Prints the problem on stderr and ends the process at once with exitCode, so no caller goes on
// past it.
[[noreturn]] void Fail(int exitCode, const std::string& problem) {
    std::fprintf(stderr, "vrok-replay: %s\n", problem.c_str());
    std::exit(exitCode);
}

[[noreturn]] void Usage(const std::string& problem) {
    Fail(kExitRefused, problem + " (see --help)");
}

void PrintHelp() {
    std::puts(
        "usage: vrok-replay [options]\n"
        "  --keys FILE            key script: '<when> <KEY> <down|up>' per line (a regular\n"
        "                         file of at most 1 MiB)\n"
        "  --max-presents N       stop the run after N presentations (default 100000,\n"
        "                         none when --game-frames is given)\n"
        "  --game-frames N        stop the run after N game frames; without --max-presents,\n"
        "                         the run also stops (exit code 5) when the title phase is\n"
        "                         still on after the key script's last event and no\n"
        "                         --random-keys: nothing is left to press Return\n"
        "  --ms-per-present X     virtual milliseconds per presentation, 0 to 60000\n"
        "                         (default 16.667)\n"
        "  --png DIR              write every presented frame as DIR/NNNNNN.png (DIR and its\n"
        "                         parents are made); a frame that cannot be written ends the\n"
        "                         run at once (exit code 4)\n"
        "  --png-list A,B,...     only these presentations (with --png)\n"
        "  --export-resources DIR write every embedded resource to DIR and exit\n"
        "  --depth 16|24|32       display depth chosen in the start-up dialog\n"
        "  --dialog go|exit       the start-up dialog's answer\n"
        "  --modes LIST           display modes offered, e.g. 320x240x16,640x480x32\n"
        "  --fail STEP            make a display set-up step fail: DirectDrawCreateEx,\n"
        "                         SetCooperativeLevel, SetDisplayMode, CreateSurface,\n"
        "                         GetAttachedSurface\n"
        "  --random-keys SEED     also press and release Left, Right, Up, Space and Return\n"
        "                         at random from the first presentation on, the same for\n"
        "                         the same SEED (never Escape or F12)\n"
        "  --check-invariants     check the world and the clocks after every frame; the\n"
        "                         first violation is printed on stderr, the run ends and\n"
        "                         the exit code is 3; otherwise a summary on stderr. A clock\n"
        "                         past its timer's range (2^31 ms) reads -1 by design: noted\n"
        "                         on stderr, not a violation\n"
        "  --clock-offset-hours H start the virtual clock H hours on\n"
        "  --quiet                no line per frame, only the closing line\n"
        "Numbers are plain digits (--ms-per-present also takes a decimal fraction); lists\n"
        "are items joined by single commas, without spaces.\n"
        "Exit codes: 0 the run ended as asked; 2 an option or input refused (before the\n"
        "run); 3 an invariant broken; 4 a frame or the transcript could not be written (said\n"
        "on stderr at once, the run ends); 5 --game-frames cannot be reached. The closing\n"
        "line's exitCode is the same code.");
    // Help goes to stdout; if it cannot be flushed, the process exits with the output code instead
    // of 0.
    if (std::fflush(stdout) != 0)
        std::exit(kExitOutput);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

long ParseNumber(const std::string& text, const char* option, long low, long high) {
    errno = 0;
    // AllDigits refuses what strtol would accept, such as '+5', ' 5' or '-1'. errno set to ERANGE
    // catches a value past long before the range test. Example: '07' with a range of 0 to 10 gives
    // 7.
    const long value = AllDigits(text) ? std::strtol(text.c_str(), nullptr, 10) : -1;
    if (!AllDigits(text) || errno != 0 || value < low || value > high)
        Usage(std::string("bad value for ") + option + ": '" + text + "' (a number from " +
              std::to_string(low) + " to " + std::to_string(high) + ")");
    return value;
}

// Items joined by single commas: none of them empty (no leading, trailing or doubled comma).
std::vector<std::string> SplitCommas(const std::string& text, const char* option) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // When no comma is left, comma is npos and the substring runs to the end. Example: '3,5'
        // gives '3' then '5'; '3,,5' stops at the empty middle item and ',5' at the empty first
        // one.
        parts.push_back(text.substr(start, comma - start));
        if (parts.back().empty())
            Usage(std::string("empty item in ") + option + ": '" + text + "'");
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// "WxHxBPP", plain digits each.
bool ParseMode(const std::string& text, NullMode* mode) {
    const std::size_t first = text.find('x');
    const std::size_t second = first == std::string::npos ? first : text.find('x', first + 1);
    // A mode needs two 'x' separators: '320x240x16' has them at 3 and 7 and gives 320, 240 and 16,
    // while '320x240' lacks the second and is refused. Extra text such as '16x2' lands in the
    // depth part and fails AllDigits.
    if (second == std::string::npos)
        return false;
    const std::string width = text.substr(0, first);
    const std::string height = text.substr(first + 1, second - first - 1);
    const std::string depth = text.substr(second + 1);
    // The digit-count limits keep atoi inside int: six digits are at most 999999, which the later
    // test narrows to 100000.
    if (!AllDigits(width) || !AllDigits(height) || !AllDigits(depth) || width.size() > 6 ||
        height.size() > 6 || depth.size() > 2)
        return false;
    mode->width = std::atoi(width.c_str());
    mode->height = std::atoi(height.c_str());
    mode->bitsPerPixel = std::atoi(depth.c_str());
    return mode->width > 0 && mode->height > 0 && mode->width <= 100000 && mode->height <= 100000 &&
           mode->bitsPerPixel > 0 && mode->bitsPerPixel <= 64;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    // Flags without a value are checked first. Every other option takes the next argument as its
    // value, whatever it looks like, so a missing value is only noticed at the end of argv.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            std::exit(0);
        }
        if (arg == "--check-invariants") {
            options.checkInvariants = true;
            continue;
        }
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (i + 1 >= argc)
            Usage("unknown option or missing value: '" + arg + "'");
        const std::string value = argv[++i];
        // An empty value is a mistake (an unset shell variable, say), never "absent" or "all".
        if (value.empty())
            Usage("empty value for " + arg);
        // A repeated option keeps its last value; --png-list is the exception and adds its numbers
        // to the set gathered so far.
        if (arg == "--keys") {
            options.keysPath = value;
        } else if (arg == "--max-presents") {
            options.maxPresents = ParseNumber(value, "--max-presents", 0, 1000000000L);
            options.maxPresentsGiven = true;
        } else if (arg == "--game-frames") {
            options.gameFrames = ParseNumber(value, "--game-frames", 1, 1000000000L);
        } else if (arg == "--random-keys") {
            // strtoull sets errno to ERANGE for a seed past 64 bits; requiring digits only keeps
            // out a sign, which strtoull would otherwise accept.
            errno = 0;
            if (AllDigits(value))
                options.randomSeed = std::strtoull(value.c_str(), nullptr, 10);
            if (!AllDigits(value) || errno != 0)
                Usage("bad value for --random-keys: '" + value + "' (a number, digits only)");
            options.randomKeys = true;
        } else if (arg == "--clock-offset-hours") {
            options.clockOffsetHours = ParseNumber(value, "--clock-offset-hours", 0, 1000000L);
        } else if (arg == "--ms-per-present") {
            // Decimal only: no sign, spaces, hexadecimal, "inf" or "nan".
            char* end = nullptr;
            const bool plain = (value[0] >= '0' && value[0] <= '9') || value[0] == '.';
            options.msPerPresent = plain ? std::strtod(value.c_str(), &end) : -1.0;
            // strtod also reads hexadecimal text when it begins with '0', so '0x10' passes the
            // first-character test and is refused only by the 'x' search; '1e3' is accepted as
            // 1000. The negated range test also refuses the -1 set for text that is not plain.
            if (!plain || *end != '\0' || value.find_first_of("xX") != std::string::npos ||
                !(options.msPerPresent >= 0.0 && options.msPerPresent <= kMaxMsPerPresent))
                Usage("bad value for --ms-per-present: '" + value + "' (0 to 60000)");
        } else if (arg == "--png") {
            options.pngDir = value;
        } else if (arg == "--png-list") {
            for (const std::string& part : SplitCommas(value, "--png-list"))
                options.pngList.insert(ParseNumber(part, "--png-list", 0, 1000000000L));
        } else if (arg == "--export-resources") {
            options.exportDir = value;
        } else if (arg == "--depth") {
            // The range 16 to 32 lets ParseNumber refuse text that is not a number; the test that
            // follows narrows it to the three depths DialogScript maps to buttons.
            options.depth = static_cast<int>(ParseNumber(value, "--depth", 16, 32));
            if (options.depth != 16 && options.depth != 24 && options.depth != 32)
                Usage("bad value for --depth: '" + value + "' (16, 24 or 32)");
        } else if (arg == "--dialog") {
            if (value != "go" && value != "exit")
                Usage("bad value for --dialog: '" + value + "' (go or exit)");
            options.dialog = value;
        } else if (arg == "--modes") {
            options.modesGiven = true;
            // Clearing makes a repeated --modes replace the earlier list instead of adding to it.
            options.modes.clear();
            for (const std::string& part : SplitCommas(value, "--modes")) {
                NullMode mode = {};
                if (!ParseMode(part, &mode))
                    Usage("bad mode in --modes: '" + part + "' (WxHxBPP)");
                options.modes.push_back(mode);
            }
        } else if (arg == "--fail") {
            // Maps each accepted spelling to the NullVideoStep handed to NullFailVideoStep; names
            // are matched case-sensitively.
            static const std::pair<const char*, NullVideoStep> steps[] = {
                {"DirectDrawCreateEx", NullVideoStep::CreateDevice},
                {"SetCooperativeLevel", NullVideoStep::CooperativeLevel},
                {"SetDisplayMode", NullVideoStep::DisplayMode},
                {"CreateSurface", NullVideoStep::CreateSurface},
                {"GetAttachedSurface", NullVideoStep::AttachedSurface},
            };
            bool found = false;
            for (const auto& [name, step] : steps) {
                if (value == name) {
                    options.failStep = step;
                    found = true;
                }
            }
            if (!found)
                Usage("bad value for --fail: '" + value + "'");
        } else {
            Usage("unknown option: '" + arg + "'");
        }
    }
    // Checked after the loop, so the two options may come in either order.
    if (!options.pngList.empty() && options.pngDir.empty())
        Usage("--png-list needs --png");
    return options;
}

// Makes `dir` and its missing parents for the output of `option`; where that fails, or the
// directory cannot be written, the tool stops before the run, naming the path.
void PrepareDirectory(const std::string& dir, const char* option) {
    std::error_code error;
    // create_directories also makes the parents and is no error when the directory already exists.
    // The checks after it catch a path that exists but is not a directory, and one the process
    // cannot make files in, which needs both write and search permission.
    std::filesystem::create_directories(dir, error);
    if (!error && !std::filesystem::is_directory(dir, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (!error && access(dir.c_str(), W_OK | X_OK) != 0)
        error = std::error_code(errno, std::generic_category());
    if (error)
        Fail(kExitRefused, std::string("cannot make directory '") + dir + "' for " + option + ": " +
                               error.message());
}

// The key script's text: a regular file, read whole, of at most kMaxKeyScriptBytes. A FIFO,
// device or directory is refused without being read (or waited on).
std::string ReadKeyScript(const std::string& path) {
    auto refuse = [&](const std::string& why) {
        Fail(kExitRefused, "cannot use key script '" + path + "': " + why);
    };
    // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO, so that fstat can
    // refuse it; O_CLOEXEC keeps the descriptor out of any child process.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        refuse(std::strerror(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        refuse("not a regular file");
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried, not treated as an error.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int readError = errno;
            close(fd);
            refuse(std::strerror(readError));
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        // The size is checked after each chunk, so a file over the limit is refused after reading
        // at most one 64 KiB buffer past 1 MiB, never read to its end.
        if (text.size() > kMaxKeyScriptBytes) {
            close(fd);
            refuse("larger than 1 MiB");
        }
    }
    close(fd);
    return text;
}

// Writes a frame as an RGB PNG; on failure says why in `problem`.
bool WritePng(const std::string& path, const NullFrame& frame, std::string* problem) {
    // Each packed pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; they are
    // unpacked here into three bytes in that order.
    const std::vector<std::uint32_t> rgb = NullFrameToRgb(frame);
    std::vector<std::uint8_t> bytes(rgb.size() * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        bytes[3 * i + 0] = static_cast<std::uint8_t>(rgb[i] >> 16);
        bytes[3 * i + 1] = static_cast<std::uint8_t>(rgb[i] >> 8);
        bytes[3 * i + 2] = static_cast<std::uint8_t>(rgb[i]);
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    // errno is cleared so the cause can be told apart: a set errno names a system error, and
    // otherwise libpng's own message in the image is used.
    errno = 0;
    // The simplified libpng writer returns nonzero on success; the row stride is the width times
    // three bytes.
    if (png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), frame.width * 3, nullptr) !=
        0)
        return true;
    *problem = errno != 0 ? std::strerror(errno) : image.message;
    return false;
}

// The start-up dialog's answer: "Exit", or the chosen depth's button and "Go!" (without a
// depth, the dialog's own preselection and Enter).
std::vector<NullDialogAction> DialogScript(const Options& options) {
    constexpr int kExitButton = 1029;
    constexpr int kGoButton = 1030;
    if (options.dialog == "exit")
        return {{NullDialogActionKind::Click, kExitButton}};
    std::vector<NullDialogAction> actions;
    if (options.depth != 0) {
        // --depth is already limited to 32, 24 or 16, so the last branch stands for 16.
        const int button = options.depth == 32 ? 1034 : options.depth == 24 ? 1035 : 1036;
        actions.push_back({NullDialogActionKind::Click, button});
    }
    actions.push_back({NullDialogActionKind::Click, kGoButton});
    return actions;
}

int ExportResources(const std::string& dir) {
    for (int i = 0; i < ResourceCount(); ++i) {
        const ResourceInfo info = ResourceAt(i);
        std::string_view file = info.file;
        const std::size_t dot = file.rfind('.');
        const std::string ext =
            dot == std::string_view::npos ? "bin" : std::string(file.substr(dot + 1));
        // Each resource is named by its id plus the extension of its recorded file name: a file
        // 'title.bmp' with id 7 becomes DIR/7.bmp, and a name without a dot gets '.bin'.
        const std::string path = dir + "/" + std::to_string(info.id) + "." + ext;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(info.bytes.data),
                  static_cast<std::streamsize>(info.bytes.size));
        out.close();
        // close flushes the stream, so this test catches write errors as well as a failed open.
        // The export stops at the first such file and leaves the files written before it in place.
        if (!out) {
            std::fprintf(stderr, "vrok-replay: cannot write %s\n", path.c_str());
            return kExitOutput;
        }
    }
    return 0;
}

// The presentation whose message pump delivers the script's last event; -1 when every event
// comes in the loading wait (or there is none).
long LastScriptedPresent(const std::vector<KeyEvent>& events) {
    long last = -1;
    for (const KeyEvent& event : events) {
        // Events for the loading wait carry no presentation index and are left out.
        if (!event.atWait && event.present > last)
            last = event.present;
    }
    return last;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    // A closed standard output would hand its descriptor to the next file opened (a picture,
    // the log), and the transcript would land in it.
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1)
        Fail(kExitOutput, "standard output is closed");
    // Exporting is a mode of its own: it neither reads a key script nor runs the program.
    if (!options.exportDir.empty()) {
        PrepareDirectory(options.exportDir, "--export-resources");
        return ExportResources(options.exportDir);
    }

    std::vector<KeyEvent> events;
    if (!options.keysPath.empty()) {
        std::string error;
        if (!ParseKeyScript(ReadKeyScript(options.keysPath), &events, &error))
            Usage("key script '" + options.keysPath + "', " + error);
    }
    if (!options.pngDir.empty())
        PrepareDirectory(options.pngDir, "--png");
    // A mismatch between --depth and --modes is only warned about; the run is not refused.
    if (options.modesGiven && options.depth != 0 && options.dialog == "go") {
        bool offered = false;
        for (const NullMode& mode : options.modes)
            offered |= mode.width == kDisplayWidth && mode.height == kDisplayHeight &&
                       mode.bitsPerPixel == options.depth;
        if (!offered)
            std::fprintf(stderr,
                         "vrok-replay: --depth %d: --modes offers no %dx%dx%d mode, so the "
                         "dialog cannot choose it; the run goes on with the dialog's own "
                         "choice\n",
                         options.depth, kDisplayWidth, kDisplayHeight, options.depth);
    }

    // The backend is reset before it is set up; each Null call below then sets one part of the run
    // from the options.
    NullReset();
    // One hour is 3600 * 10,000,000 = 36,000,000,000 ticks, and the top of the range, 1,000,000
    // hours, gives 3.6e16, well inside 64 bits.
    NullAdvanceClock(options.clockOffsetHours * 3600 * 10'000'000LL); // 10 MHz counter
    NullSetMillisecondsPerPresent(options.msPerPresent);
    if (options.modesGiven)
        NullSetDisplayModes(options.modes);
    NullFailVideoStep(options.failStep);
    NullSetDialogScript(DialogScript(options));
    for (const KeyEvent& event : events) {
        if (event.atWait)
            NullScheduleKeyAtWait(event.virtualKey, event.down);
        else
            NullScheduleKey(event.present, event.virtualKey, event.down);
    }

    // -1 means no presentation limit, because presents counts up from 1 and never equals it. That
    // happens only when --game-frames is given without --max-presents.
    const long maxPresents =
        options.gameFrames > 0 && !options.maxPresentsGiven ? -1 : options.maxPresents;
    // Without a limit on presentations, only a Return can end the title: from the script, or
    // at random.
    const long lastScripted = LastScriptedPresent(events);
    // With --random-keys a Return can still come at any presentation, so the hang check applies
    // only to scripted runs that have no presentation limit.
    const bool titleCanHang = maxPresents < 0 && !options.randomKeys;
    TRandomKeys randomKeys{};
    // The generator is seeded even when random keys are off; the observer draws from it only when
    // they are on.
    SeedRandomKeys(randomKeys, options.randomSeed);
    std::vector<RandomKeyEvent> randomEvents;
    TRunWatch watch{};
    StartRunWatch(watch);
    std::string violation;
    long violationPresent = -1;

    long presents = 0;
    RunPhase previousPhase = RunPhase::Starting;
    int status = 0; // the first reason the tool stopped the run, as an exit code
    // Keeps only the first reason for stopping and closes the window once; later calls change
    // nothing. An invariant passes no text because its violation is printed after the run,
    // together with its presentation.
    auto stop = [&](int exitCode, const std::string& problem) {
        if (status != 0)
            return;
        status = exitCode;
        if (!problem.empty())
            std::fprintf(stderr, "vrok-replay: %s\n", problem.c_str());
        NullRequestClose();
    };
    // Called for every presentation the program makes inside WinMain. Per frame it checks
    // invariants, feeds random keys, applies the limits, runs the hang check, prints the
    // transcript line and writes the picture, in that order.
    NullSetFlipObserver([&](int flipIndex, const NullFrame& frame) {
        ++presents;
        // Once a violation is found, later frames are not checked, so the one reported is the
        // first.
        if (options.checkInvariants && violation.empty()) {
            // Any phase other than Game and Title counts as before the title and moves
            // titleStartBound on, so CheckTitleFrame bounds the title clock from the latest of
            // those frames.
            if (runPhase == RunPhase::Game)
                violation = CheckGameFrame(watch, NullClockTicks());
            else if (runPhase == RunPhase::Title)
                violation = CheckTitleFrame(watch, NullClockTicks());
            else
                NoteEarlierFrame(watch, NullClockTicks());
            if (!violation.empty()) {
                violationPresent = flipIndex;
                stop(kExitInvariant, "");
            }
        }
        // Delivered by the next message pump: the loading wait's or the next presentation's.
        if (options.randomKeys) {
            randomEvents.clear();
            NextRandomKeys(randomKeys, &randomEvents);
            for (const RandomKeyEvent& event : randomEvents)
                NullPressKey(event.virtualKey, event.down);
        }
        // Stopping is closing the window, as a user's window manager would: the run then
        // shuts down through its normal path.
        if (presents == maxPresents ||
            (runPhase == RunPhase::Game && frameReport.frame == options.gameFrames))
            NullRequestClose();
        // The title looks at Return after each of its presentations, once that presentation's
        // keys are in; a title still on after the one that delivered the script's last event
        // has nothing left to end it.
        if (titleCanHang && runPhase == RunPhase::Title && previousPhase == RunPhase::Title &&
            flipIndex - 1 >= lastScripted)
            stop(kExitNeverPlays,
                 "the title phase is still on at presentation " + std::to_string(flipIndex) +
                     " and the key script presses nothing more: the game never starts, so "
                     "--game-frames " +
                     std::to_string(options.gameFrames) +
                     " cannot be reached (press RETURN in the script, or give --max-presents)");
        // Updated after the hang check, so that check compares the current phase with the phase of
        // the presentation before. Example: with the script's last event at presentation 5, a
        // Title frame at presentation 6 that follows a Title frame at 5 stops the run, since 6 - 1
        // >= 5.
        previousPhase = runPhase;
        if (!options.quiet) {
            // The line is written as the frame happens, and a failed write stops the run with the
            // output code.
            const std::string line = TranscriptFrameLine(flipIndex, runPhase, frame.bitsPerPixel);
            if (std::fputs(line.c_str(), stdout) == EOF || std::ferror(stdout))
                stop(kExitOutput, std::string("cannot write the transcript to standard output: ") +
                                      std::strerror(errno));
        }
        if (!options.pngDir.empty() &&
            (options.pngList.empty() || options.pngList.count(flipIndex) != 0)) {
            // Example: presentation 42 is written as DIR/000042.png; the six digits keep the names
            // in presentation order when sorted as text.
            char name[32];
            std::snprintf(name, sizeof name, "/%06d.png", flipIndex);
            std::string problem;
            // After one picture fails, later ones are not tried, so a full disk gives one message,
            // not one per frame.
            if (status != kExitOutput && !WritePng(options.pngDir + name, frame, &problem))
                stop(kExitOutput, "cannot write " + options.pngDir + name + ": " + problem);
        }
    });
    // --max-presents 0 closes the window before the first presentation, since the observer's
    // presents == maxPresents test can only match from 1 on.
    if (options.maxPresents == 0)
        NullRequestClose();

    // Runs the whole program on the null backend; the observer above is called from inside this
    // call for each presentation.
    const int exitCode = WinMain(GetProgramModule(), nullptr, "", SW_SHOWDEFAULT);
    // Detached once the run is over, because the observer refers to main's locals by reference.
    NullSetFlipObserver(nullptr);
    // A reason set by the tool takes precedence over the program's own exit code.
    if (status == 0)
        status = exitCode;

    std::vector<TTranscriptMessageBox> boxes;
    for (const NullMessageBox& box : NullMessageBoxes())
        boxes.push_back({box.caption, box.text});
    const std::string end = TranscriptEndLine(status, presents, boxes);
    // fflush and ferror catch a failure that fputs alone would miss, such as an error left by an
    // earlier buffered frame line.
    if (std::fputs(end.c_str(), stdout) == EOF || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // If the output code is already set, the failure was reported during the run and is not
        // repeated.
        if (status != kExitOutput)
            std::fprintf(stderr,
                         "vrok-replay: cannot write the transcript to standard output: %s\n",
                         std::strerror(errno));
        return kExitOutput;
    }
    // The summary goes to stderr after the closing line. The virtual clock in hours is the ticks
    // divided by 36,000,000,000, so 72,000,000,000 ticks print as 2.000 h.
    if (options.checkInvariants) {
        if (watch.titleClockPastAt != 0)
            std::fprintf(stderr,
                         "vrok-replay: the title clock passed its timer's range (2^31 ms) at "
                         "title frame %lld; it reads -1 from there on, by design\n",
                         static_cast<long long>(watch.titleClockPastAt));
        if (watch.runClockPastAt != 0)
            std::fprintf(stderr,
                         "vrok-replay: the run clock passed its timer's range (2^31 ms) at "
                         "game frame %lld; it reads -1 from there on, by design\n",
                         static_cast<long long>(watch.runClockPastAt));
        if (!violation.empty()) {
            // The game frame count here is the number of game frames checked, including the one
            // that failed; it is not the program's own frame counter.
            std::fprintf(stderr,
                         "vrok-replay: invariant broken at presentation %ld (game frame %lld): "
                         "%s\n",
                         violationPresent, static_cast<long long>(watch.gameFrames),
                         violation.c_str());
        } else {
            std::fprintf(stderr,
                         "vrok-replay: invariants held over %lld game frames and %lld title "
                         "frames; virtual clock at %.3f h\n",
                         static_cast<long long>(watch.gameFrames),
                         static_cast<long long>(watch.titleFrames),
                         static_cast<double>(NullClockTicks()) / (3600.0 * 10'000'000.0));
        }
    }
    return status;
}

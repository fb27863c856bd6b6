// vrok-replay: the whole program on the headless backend, driven by a key script. Prints one
// JSON object per presented frame and a closing line; deterministic for the same arguments.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <png.h>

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

[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr, "vrok-replay: %s (see --help)\n", problem.c_str());
    std::exit(2);
}

void PrintHelp() {
    std::puts("usage: vrok-replay [options]\n"
              "  --keys FILE            key script: '<when> <KEY> <down|up>' per line\n"
              "  --max-presents N       stop the run after N presentations (default 100000,\n"
              "                         none when --game-frames is given)\n"
              "  --game-frames N        stop the run after N game frames\n"
              "  --ms-per-present X     virtual milliseconds per presentation (default 16.667)\n"
              "  --png DIR              write every presented frame as DIR/NNNNNN.png\n"
              "  --png-list A,B,...     only these presentations\n"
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
              "                         the exit code is 3; otherwise a summary on stderr\n"
              "  --clock-offset-hours H start the virtual clock H hours on\n"
              "  --quiet                no line per frame, only the closing line");
}

long ParseNumber(const std::string& text, const char* option, long low, long high) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high)
        Usage(std::string("bad value for ") + option + ": '" + text + "'");
    return value;
}

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
        parts.push_back(part);
    return parts;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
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
        if (arg == "--keys") {
            options.keysPath = value;
        } else if (arg == "--max-presents") {
            options.maxPresents = ParseNumber(value, "--max-presents", 0, 1000000000L);
            options.maxPresentsGiven = true;
        } else if (arg == "--game-frames") {
            options.gameFrames = ParseNumber(value, "--game-frames", 1, 1000000000L);
        } else if (arg == "--random-keys") {
            char* end = nullptr;
            errno = 0;
            options.randomSeed = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0)
                Usage("bad value for --random-keys: '" + value + "' (a number)");
            options.randomKeys = true;
        } else if (arg == "--clock-offset-hours") {
            options.clockOffsetHours = ParseNumber(value, "--clock-offset-hours", 0, 1000000L);
        } else if (arg == "--ms-per-present") {
            char* end = nullptr;
            options.msPerPresent = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(options.msPerPresent >= 0.0) ||
                options.msPerPresent > 1e9)
                Usage("bad value for --ms-per-present: '" + value + "'");
        } else if (arg == "--png") {
            options.pngDir = value;
        } else if (arg == "--png-list") {
            for (const std::string& part : SplitCommas(value))
                options.pngList.insert(ParseNumber(part, "--png-list", 0, 1000000000L));
        } else if (arg == "--export-resources") {
            options.exportDir = value;
        } else if (arg == "--depth") {
            options.depth = static_cast<int>(ParseNumber(value, "--depth", 16, 32));
            if (options.depth != 16 && options.depth != 24 && options.depth != 32)
                Usage("bad value for --depth: '" + value + "' (16, 24 or 32)");
        } else if (arg == "--dialog") {
            if (value != "go" && value != "exit")
                Usage("bad value for --dialog: '" + value + "' (go or exit)");
            options.dialog = value;
        } else if (arg == "--modes") {
            options.modesGiven = true;
            for (const std::string& part : SplitCommas(value)) {
                NullMode mode = {};
                char tail = 0;
                if (std::sscanf(part.c_str(), "%dx%dx%d%c", &mode.width, &mode.height,
                                &mode.bitsPerPixel, &tail) != 3 ||
                    mode.width <= 0 || mode.height <= 0 || mode.width > 100000 ||
                    mode.height > 100000 || mode.bitsPerPixel <= 0 || mode.bitsPerPixel > 64)
                    Usage("bad mode in --modes: '" + part + "' (WxHxBPP)");
                options.modes.push_back(mode);
            }
        } else if (arg == "--fail") {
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
    return options;
}

bool WritePng(const std::string& path, const NullFrame& frame) {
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
    return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), frame.width * 3,
                                   nullptr) != 0;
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
        const std::string path = dir + "/" + std::to_string(info.id) + "." + ext;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(info.bytes.data),
                  static_cast<std::streamsize>(info.bytes.size));
        if (!out) {
            std::fprintf(stderr, "vrok-replay: cannot write %s\n", path.c_str());
            return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (!options.exportDir.empty())
        return ExportResources(options.exportDir);

    std::vector<KeyEvent> events;
    if (!options.keysPath.empty()) {
        std::ifstream in(options.keysPath, std::ios::binary);
        if (!in)
            Usage("cannot read key script '" + options.keysPath + "'");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!ParseKeyScript(text.str(), &events, &error))
            Usage("key script '" + options.keysPath + "', " + error);
    }

    NullReset();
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

    const long maxPresents =
        options.gameFrames > 0 && !options.maxPresentsGiven ? -1 : options.maxPresents;
    TRandomKeys randomKeys{};
    SeedRandomKeys(randomKeys, options.randomSeed);
    std::vector<RandomKeyEvent> randomEvents;
    TRunWatch watch{};
    StartRunWatch(watch);
    std::string violation;
    long violationPresent = -1;

    long presents = 0;
    bool pngFailed = false;
    NullSetFlipObserver([&](int flipIndex, const NullFrame& frame) {
        ++presents;
        if (options.checkInvariants && violation.empty()) {
            if (runPhase == RunPhase::Game)
                violation = CheckGameFrame(watch, NullClockTicks());
            else if (runPhase == RunPhase::Title)
                violation = CheckTitleFrame(watch, NullClockTicks());
            if (!violation.empty()) {
                violationPresent = flipIndex;
                NullRequestClose();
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
        if (!options.quiet) {
            const std::string line = TranscriptFrameLine(flipIndex, runPhase, frame.bitsPerPixel);
            std::fputs(line.c_str(), stdout);
        }
        if (!options.pngDir.empty() && !pngFailed &&
            (options.pngList.empty() || options.pngList.count(flipIndex) != 0)) {
            char name[32];
            std::snprintf(name, sizeof name, "/%06d.png", flipIndex);
            if (!WritePng(options.pngDir + name, frame)) {
                std::fprintf(stderr, "vrok-replay: cannot write %s%s\n", options.pngDir.c_str(),
                             name);
                pngFailed = true;
            }
        }
    });
    if (options.maxPresents == 0)
        NullRequestClose();

    const int exitCode = WinMain(GetProgramModule(), nullptr, "", SW_SHOWDEFAULT);

    std::vector<TTranscriptMessageBox> boxes;
    for (const NullMessageBox& box : NullMessageBoxes())
        boxes.push_back({box.caption, box.text});
    const std::string end = TranscriptEndLine(exitCode, presents, boxes);
    std::fputs(end.c_str(), stdout);
    NullSetFlipObserver(nullptr);
    if (options.checkInvariants) {
        if (!violation.empty()) {
            std::fprintf(stderr,
                         "vrok-replay: invariant broken at presentation %ld (game frame %lld): "
                         "%s\n",
                         violationPresent, static_cast<long long>(watch.gameFrames),
                         violation.c_str());
            return 3;
        }
        std::fprintf(stderr,
                     "vrok-replay: invariants held over %lld game frames and %lld title frames;"
                     " virtual clock at %.3f h\n",
                     static_cast<long long>(watch.gameFrames),
                     static_cast<long long>(watch.titleFrames),
                     static_cast<double>(NullClockTicks()) / (3600.0 * 10'000'000.0));
    }
    return pngFailed ? 2 : exitCode;
}

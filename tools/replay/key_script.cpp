/*
 * Turns a key script's text into a list of key events, one per non-blank line. ParseKeyScript
 * walks the text line by line, drops what follows '#', splits the rest into words with SplitWords,
 * and hands the three words to ParseWhen and ParseKey. The first bad line stops the whole parse
 * with its line number in the error, and the events of earlier lines stay appended to the output.
 */
#include "tools/replay/key_script.h"

#include <charconv>
#include <cstdint>

#include "platform/types.h"

namespace {

struct NamedKey {
    std::string_view name;
    int code;
};
// Names are matched exactly, so a lower-case 'left' falls through to the hex form and is refused
// there.
constexpr NamedKey kNamedKeys[] = {
    {"LEFT", VK_LEFT},   {"RIGHT", VK_RIGHT},   {"UP", VK_UP},         {"DOWN", VK_DOWN},
    {"SPACE", VK_SPACE}, {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"F12", VK_F12},
};

std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseKey(std::string_view word, int* code) {
    for (const NamedKey& key : kNamedKeys) {
        if (word == key.name) {
            *code = key.code;
            return true;
        }
    }
    // Otherwise only '0x' or '0X' followed by one or two hex digits is accepted: '0x41' gives 65,
    // while '0x141' is refused by its length before from_chars could read 321.
    if (word.size() < 3 || word.size() > 4 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X'))
        return false;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(word.data() + 2, word.data() + word.size(), value, 16);
    if (ec != std::errc() || end != word.data() + word.size() || value > 0xFF)
        return false;
    *code = static_cast<int>(value);
    return true;
}

bool ParseWhen(std::string_view word, KeyEvent* event) {
    if (word == "wait") {
        event->atWait = true;
        event->present = -1;
        return true;
    }
    int value = 0;
    // from_chars takes no sign or spaces, and the end check refuses trailing text such as '12a'. A
    // number too large for int comes back with an error code and is refused.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < 0)
        return false;
    event->atWait = false;
    event->present = value;
    return true;
}

} // namespace

bool ParseKeyScript(std::string_view text, std::vector<KeyEvent>* events, std::string* error) {
    // Some editors begin a UTF-8 file with a byte-order mark; it is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int lineNumber = 0;
    std::size_t pos = 0;
    // Running while pos equals size still reads a last line that has no newline; after a trailing
    // newline it yields one empty line, which is skipped as blank.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            continue;
        KeyEvent event = {};
        const char* problem = nullptr;
        if (words.size() != 3)
            problem = "expected '<when> <KEY> <down|up>'";
        else if (!ParseWhen(words[0], &event))
            problem = "<when> must be a presentation index (0, 1, ...) or 'wait'";
        else if (!ParseKey(words[1], &event.virtualKey))
            problem = "unknown key (LEFT RIGHT UP DOWN SPACE RETURN ESCAPE F12 or 0x00..0xFF)";
        else if (words[2] == "down")
            event.down = true;
        else if (words[2] == "up")
            event.down = false;
        else
            problem = "the last word must be 'down' or 'up'";
        if (problem != nullptr) {
            *error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        events->push_back(event);
    }
    return true;
}

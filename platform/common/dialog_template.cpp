/*
 * Turns a dialog template's text into a DialogTemplate, line by line, and refuses the whole text
 * at the first fault. ParseDialogTemplate splits the bytes into lines, skips blank and '#' lines,
 * and hands each line to a LineReader. The reader's Word, Number, Text and Flags readers consume
 * tokens left to right from one shared position, and the line's keyword decides which of them run
 * and in what order. The tables below map the words a template may use to style bits. Results
 * collect in a local DialogTemplate that is copied out only after the final checks pass.
 */
#include "platform/common/dialog_template.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/dialog.h"

namespace {

// A flag name a template may write, the bit it sets, and which of the two style words receives
// that bit.
struct Flag {
    std::string_view name;
    std::uint32_t value;
    bool extended; // goes into the extended style
};

// Flags a STYLE line may name; none of them is extended, so a dialog gets no extended style from
// its template.
constexpr Flag kDialogFlags[] = {
    {"WS_CAPTION", WS_CAPTION, false},         {"WS_SYSMENU", WS_SYSMENU, false},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX, false}, {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX, false},
    {"DS_SETFONT", DS_SETFONT, false},         {"DS_MODALFRAME", DS_MODALFRAME, false},
};

// Flags that may follow a control's size; only WS_EX_TRANSPARENT goes into exStyle, the rest go
// into style.
constexpr Flag kControlFlags[] = {
    {"WS_GROUP", WS_GROUP, false},
    {"WS_TABSTOP", WS_TABSTOP, false},
    {"WS_DISABLED", WS_DISABLED, false},
    {"BS_FLAT", BS_FLAT, false},
    {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT, true},
};

struct Kind {
    std::string_view name;
    std::uint32_t style;
};

// The CONTROL kinds, with the button style each one adds to WS_CHILD | WS_VISIBLE.
constexpr Kind kKinds[] = {
    {"PUSHBUTTON", BS_PUSHBUTTON},   {"DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"CHECKBOX", BS_CHECKBOX},       {"AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"RADIOBUTTON", BS_RADIOBUTTON}, {"AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    {"GROUPBOX", BS_GROUPBOX},
};

// Dialog templates keep coordinates in 16-bit fields.
constexpr int kMinCoordinate = -32768;
constexpr int kMaxCoordinate = 32767;
// Ids are taken as unsigned 16-bit values, 0 to 65535.
constexpr int kMaxControlId = 65535;
constexpr int kMaxFontPoints = 72;

// One line, taken apart token by token. Every reader answers nothing on a malformed token.
class LineReader {
  public:
    explicit LineReader(std::string_view line) : line_(line) {}

    // Skips blanks as a side effect, so afterwards position_ sits on the next token; Flags relies
    // on this when it looks at line_[position_] for a '|'.
    bool AtEnd() {
        SkipBlanks();
        return position_ == line_.size();
    }

    // A run of characters up to the next blank or '|'.
    std::optional<std::string_view> Word() {
        SkipBlanks();
        const std::size_t start = position_;
        // Stops at '"' as well, so a word can run straight into a text: in ABC"x" the word is ABC
        // and Text then reads x.
        while (position_ < line_.size() && !IsBlank(line_[position_]) && line_[position_] != '|' &&
               line_[position_] != '"')
            ++position_;
        // Nothing was readable here: the line has ended, or it is at a '|' or '"', which other
        // readers handle.
        if (position_ == start)
            return std::nullopt;
        return line_.substr(start, position_ - start);
    }

    std::optional<int> Number(int low, int high) {
        const std::optional<std::string_view> word = Word();
        if (!word)
            return std::nullopt;
        std::string_view digits = *word;
        // front() is safe because Word never answers an empty view.
        const bool negative = digits.front() == '-';
        if (negative)
            digits.remove_prefix(1);
        // Six digits are more than any field holds; the range check below decides.
        if (digits.empty() || digits.size() > 6)
            return std::nullopt;
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            // At most six digits keep value below 1,000,000, so the sum cannot overflow an int. A
            // lone '-' leaves no digits and fails, and '--5' fails because its second '-' is not a
            // digit.
            value = value * 10 + (c - '0');
        }
        if (negative)
            value = -value;
        // For example, Number(0, 65535) on -1 reads digits 1, negates to -1, and refuses it
        // because it is below low.
        if (value < low || value > high)
            return std::nullopt;
        return value;
    }

    // A quoted text; control characters are refused, \" and \\ are the only escapes.
    std::optional<std::string> Text(std::size_t maxLength) {
        SkipBlanks();
        if (position_ == line_.size() || line_[position_] != '"')
            return std::nullopt;
        ++position_;
        std::string text;
        while (position_ < line_.size()) {
            char c = line_[position_++];
            if (c == '"')
                return text;
            // A raw tab counts as a control character here, so a text cannot hold a tab.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return std::nullopt;
            if (c == '\\') {
                if (position_ == line_.size())
                    return std::nullopt;
                c = line_[position_++];
                if (c != '"' && c != '\\')
                    return std::nullopt;
            }
            // The limit counts characters after unescaping: an escaped quote adds one character,
            // not two.
            if (text.size() == maxLength)
                return std::nullopt;
            text.push_back(c);
        }
        return std::nullopt; // no closing quote
    }

    // Flags joined by '|'; an empty list is allowed only when `optional`.
    template <std::size_t N>
    bool Flags(const Flag (&known)[N], bool optional, std::uint32_t* style,
               std::uint32_t* exStyle) {
        // A line that ends right after the last field has no flags. That is accepted for CONTROL,
        // where flags may be left out, and refused for STYLE.
        if (AtEnd())
            return optional;
        while (true) {
            const std::optional<std::string_view> name = Word();
            if (!name)
                return false;
            const auto found = std::find_if(std::begin(known), std::end(known),
                                            [&](const Flag& flag) { return flag.name == *name; });
            if (found == std::end(known))
                return false;
            (found->extended ? *exStyle : *style) |= found->value;
            // AtEnd has skipped blanks, so 'A | B' reads the same as 'A|B'.
            if (AtEnd())
                return true;
            // Anything else after a flag, such as a second flag without '|' between them, refuses
            // the line.
            if (line_[position_] != '|')
                return false;
            // Steps past the '|'. A '|' with nothing after it makes the next Word fail, so 'A |'
            // is refused.
            ++position_;
        }
    }

  private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
    void SkipBlanks() {
        while (position_ < line_.size() && IsBlank(line_[position_]))
            ++position_;
    }

    std::string_view line_;
    std::size_t position_ = 0;
};

// Reads the fields after CONTROL in the order id, kind, text, x, y, width, height, then optional
// flags. `control` is written only after every field before the flags has been read, and the first
// missing or bad field answers false.
bool ParseControl(LineReader& reader, DialogTemplateControl* control) {
    const std::optional<int> id = reader.Number(0, kMaxControlId);
    const std::optional<std::string_view> kindName = reader.Word();
    if (!id || !kindName)
        return false;
    const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                   [&](const Kind& k) { return k.name == *kindName; });
    if (kind == std::end(kKinds))
        return false;
    std::optional<std::string> text = reader.Text(kDialogTemplateMaxText);
    if (!text)
        return false;
    const std::optional<int> x = reader.Number(kMinCoordinate, kMaxCoordinate);
    const std::optional<int> y = reader.Number(kMinCoordinate, kMaxCoordinate);
    const std::optional<int> width = reader.Number(0, kMaxCoordinate);
    const std::optional<int> height = reader.Number(0, kMaxCoordinate);
    if (!x || !y || !width || !height)
        return false;
    control->id = *id;
    // Every control is made a visible child with its kind's button bits; Flags then ORs more bits
    // into the same word.
    control->style = WS_CHILD | WS_VISIBLE | kind->style;
    control->exStyle = 0;
    control->text = std::move(*text);
    control->x = *x;
    control->y = *y;
    control->width = *width;
    control->height = *height;
    return reader.Flags(kControlFlags, true, &control->style, &control->exStyle);
}

} // namespace

bool ParseDialogTemplate(const unsigned char* bytes, std::size_t size, DialogTemplate* result) {
    if (bytes == nullptr || result == nullptr || size > kDialogTemplateMaxBytes)
        return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    // A zero byte anywhere in the text refuses it.
    if (text.find('\0') != std::string_view::npos)
        return false;

    // Built apart from *result, so a failure leaves the caller's template untouched.
    DialogTemplate parsed{};
    bool haveDialog = false;
    bool haveCaption = false;
    bool haveStyle = false;
    bool haveFont = false;

    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without '\n' ends at the text's end; start then moves past size and the loop
        // stops.
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Accepts CRLF line ends by dropping the '\r'.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        LineReader reader(line);
        if (reader.AtEnd())
            continue;
        // first always exists here, because AtEnd answered false and so the line holds a non-blank
        // character.
        const std::size_t first = line.find_first_not_of(" \t");
        // Only a '#' as the first non-blank character makes a comment line; a '#' later in a line
        // is part of a word.
        if (line[first] == '#')
            continue;

        const std::optional<std::string_view> keyword = reader.Word();
        // A line that starts with '|' or '"' has no keyword and refuses the text.
        if (!keyword)
            return false;
        if (*keyword == "DIALOG") {
            const std::optional<int> x = reader.Number(kMinCoordinate, kMaxCoordinate);
            const std::optional<int> y = reader.Number(kMinCoordinate, kMaxCoordinate);
            const std::optional<int> width = reader.Number(0, kMaxCoordinate);
            const std::optional<int> height = reader.Number(0, kMaxCoordinate);
            // All four numbers are read before the duplicate check; either a repeated DIALOG line
            // or a bad field refuses the whole text.
            if (haveDialog || !x || !y || !width || !height)
                return false;
            parsed.x = *x;
            parsed.y = *y;
            parsed.width = *width;
            parsed.height = *height;
            haveDialog = true;
        } else if (*keyword == "CAPTION") {
            std::optional<std::string> caption = reader.Text(kDialogTemplateMaxText);
            if (haveCaption || !caption)
                return false;
            parsed.caption = std::move(*caption);
            haveCaption = true;
        } else if (*keyword == "FONT") {
            const std::optional<int> points = reader.Number(1, kMaxFontPoints);
            std::optional<std::string> face = reader.Text(kDialogTemplateMaxFace);
            // A FONT line with an empty face name is refused.
            if (haveFont || !points || !face || face->empty())
                return false;
            parsed.fontPoints = *points;
            parsed.fontFace = std::move(*face);
            haveFont = true;
        } else if (*keyword == "STYLE") {
            std::uint32_t exStyle = 0;
            // STYLE needs at least one flag. A repeated flag only ORs the same bit again.
            if (haveStyle || !reader.Flags(kDialogFlags, false, &parsed.style, &exStyle))
                return false;
            haveStyle = true;
        } else if (*keyword == "CONTROL") {
            // Once 255 controls are held, any further CONTROL line refuses the text.
            if (parsed.controls.size() == kDialogTemplateMaxControls)
                return false;
            DialogTemplateControl control{};
            if (!ParseControl(reader, &control))
                return false;
            // Each new id is compared with every earlier control's id, so a duplicate is caught
            // whichever one comes first.
            for (const DialogTemplateControl& other : parsed.controls)
                if (other.id == control.id)
                    return false;
            parsed.controls.push_back(std::move(control));
        } else {
            return false;
        }
        // Every keyword's readers must consume the whole line; any leftover word refuses the text.
        if (!reader.AtEnd())
            return false;
    }

    // The font line and DS_SETFONT go together.
    const bool wantsFont = (parsed.style & DS_SETFONT) != 0;
    // DS_SETFONT without a FONT line, or a FONT line without DS_SETFONT, is refused. Without FONT,
    // fontPoints stays 0 from parsed{}.
    if (!haveDialog || !haveCaption || !haveStyle || wantsFont != haveFont)
        return false;
    *result = std::move(parsed);
    return true;
}

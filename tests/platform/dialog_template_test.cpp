/*
 * Tests the text dialog-template parser. It reads the start-up dialog resource 105 from the
 * program's own bytes, accepts the tolerated syntax, refuses a catalog of malformed inputs without
 * touching the result, enforces the control-count limit and rejects null or oversized input. Most
 * refusal cases are kHeader followed by one offending line, so the failure can only come from that
 * line. Every case goes through the Parse helper, which passes a std::string as a byte pointer
 * plus a length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/dialog_template.h"
#include "platform/dialog.h"
#include "platform/resources.h"

namespace {

using namespace std::string_literals;

// The length, not a terminator, marks the end of the input, so the "zero byte" case below really
// delivers a 0 byte inside a quoted text.
bool Parse(const std::string& text, DialogTemplate* result) {
    return ParseDialogTemplate(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                               result);
}

// This is the smallest header that parses on its own. DS_SETFONT and FONT must come together,
// because either one without the other is refused in RefusesMalformedTemplatesWhole.
const std::string kHeader = "DIALOG 0 0 100 50\n"
                            "CAPTION \"T\"\n"
                            "FONT 8 \"MS Sans Serif\"\n"
                            "STYLE WS_CAPTION | DS_SETFONT\n";

TEST(DialogTemplate, StartUpDialogResourceHoldsItsTwelveControls) {
    // The resource is fed to the same ParseDialogTemplate as the hand-written texts, so it is held
    // in the same text format.
    const ResourceBytes bytes = FindResourceBytes(105, RT_DIALOG);
    ASSERT_NE(bytes.data, nullptr);
    DialogTemplate dialog;
    ASSERT_TRUE(ParseDialogTemplate(bytes.data, bytes.size, &dialog));

    EXPECT_EQ(dialog.caption, "VROK Loader");
    EXPECT_EQ(dialog.fontFace, "MS Sans Serif");
    EXPECT_EQ(dialog.fontPoints, 8);
    // The dialog's style is the bitwise OR of the flags on its STYLE line.
    EXPECT_EQ(dialog.style, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT);
    EXPECT_EQ(dialog.x, 3);
    EXPECT_EQ(dialog.y, 1);
    EXPECT_EQ(dialog.width, 252);
    EXPECT_EQ(dialog.height, 130);

    // Every expected control style includes WS_CHILD | WS_VISIBLE. The parser adds these itself,
    // as the second test shows with a STYLE listing only WS_TABSTOP|WS_DISABLED.
    constexpr std::uint32_t kFlatChild = WS_CHILD | WS_VISIBLE | BS_FLAT;
    constexpr std::uint32_t kGroup = WS_CHILD | WS_VISIBLE | WS_GROUP | BS_GROUPBOX;
    // Entries are in resource order as id, style, exStyle, text, x, y, width, height. Only the
    // group boxes carry an extended style.
    const DialogTemplateControl expected[] = {
        {1027, kFlatChild | BS_CHECKBOX, 0, "Windowed", 5, 80, 54, 10},
        {1028, kFlatChild | BS_CHECKBOX, 0, "MMX", 105, 80, 49, 10},
        {1029, kFlatChild | BS_PUSHBUTTON, 0, "Exit", 105, 100, 102, 15},
        {1030, kFlatChild | BS_DEFPUSHBUTTON, 0, "Go!", 5, 100, 100, 15},
        {1037, kGroup, WS_EX_TRANSPARENT, "Raytracer", 105, 5, 105, 70},
        {1031, kFlatChild | BS_AUTORADIOBUTTON, 0, "Lo-Res (4x4)", 115, 55, 80, 10},
        {1032, kFlatChild | BS_AUTORADIOBUTTON, 0, "Mid-Res (2x2)", 115, 35, 80, 10},
        {1033, kFlatChild | BS_AUTORADIOBUTTON, 0, "Hi-Res (1x1)", 115, 15, 85, 10},
        {1038, kGroup, WS_EX_TRANSPARENT, "Video Mode", 5, 5, 95, 70},
        {1034, kFlatChild | BS_AUTORADIOBUTTON, 0, "320x240x32", 10, 55, 79, 10},
        {1035, kFlatChild | BS_AUTORADIOBUTTON, 0, "320x240x24", 10, 35, 79, 10},
        {1036, kFlatChild | BS_AUTORADIOBUTTON, 0, "320x240x16", 10, 15, 79, 10},
    };
    // ASSERT rather than EXPECT, so the loop never indexes past the parsed controls when the count
    // differs.
    ASSERT_EQ(dialog.controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const DialogTemplateControl& got = dialog.controls[i];
        const DialogTemplateControl& want = expected[i];
        // Each failure inside the loop is labelled with the control's text, so a mismatch points
        // at one control.
        SCOPED_TRACE(want.text);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ(got.exStyle, want.exStyle);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
    }
}

TEST(DialogTemplate, ReadsCommentsBlankLinesEscapesAndWindowsLineEnds) {
    // Statements may come in any order, here CONTROL and CAPTION before DIALOG. Lines starting
    // with '#', blank or whitespace-only lines, CRLF endings, leading spaces and runs of spaces
    // between tokens are all tolerated.
    const std::string text = "# a comment\r\n\r\n   \t\r\n"
                             "STYLE WS_CAPTION|WS_SYSMENU\r\n"
                             "CONTROL 7 PUSHBUTTON \"say \\\"hi\\\" \\\\ \" -4 -2 0 0 "
                             "WS_TABSTOP|WS_DISABLED\r\n"
                             "  CAPTION   \"\"\r\n"
                             "DIALOG -32768 32767 32767 0"; // no line end at the end
    DialogTemplate dialog;
    ASSERT_TRUE(Parse(text, &dialog));
    EXPECT_EQ(dialog.style, WS_CAPTION | WS_SYSMENU);
    // With no FONT line and no DS_SETFONT, fontPoints stays 0.
    EXPECT_EQ(dialog.fontPoints, 0);
    // An empty caption is accepted, unlike an empty font face, which is refused below.
    EXPECT_EQ(dialog.caption, "");
    EXPECT_EQ(dialog.x, -32768);
    EXPECT_EQ(dialog.y, 32767);
    ASSERT_EQ(dialog.controls.size(), 1u);
    EXPECT_EQ(dialog.controls[0].text, "say \"hi\" \\ ");
    EXPECT_EQ(dialog.controls[0].x, -4);
    // The PUSHBUTTON kind contributes BS_PUSHBUTTON, joined with the listed flags and the implied
    // WS_CHILD | WS_VISIBLE.
    EXPECT_EQ(dialog.controls[0].style,
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON);
}

TEST(DialogTemplate, RefusesMalformedTemplatesWhole) {
    const std::string control = "CONTROL 1 CHECKBOX \"x\" 1 2 3 4";
    // Each pair is a name, printed when the case fails, and the input. The rules covered: DIALOG,
    // CAPTION and STYLE are each required once; keywords are upper-case only; flags must belong to
    // the dialog or to a control as appropriate; ids must lie in 0..65535; sizes must be
    // non-negative; coordinates must fit 16-bit signed; texts of 256 characters and faces of 32
    // are refused; no trailing comments, tabs or zero bytes.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"no DIALOG", "CAPTION \"T\"\nSTYLE WS_CAPTION\n"},
        {"no CAPTION", "DIALOG 0 0 1 1\nSTYLE WS_CAPTION\n"},
        {"no STYLE", "DIALOG 0 0 1 1\nCAPTION \"T\"\n"},
        {"DS_SETFONT without FONT", "DIALOG 0 0 1 1\nCAPTION \"T\"\nSTYLE DS_SETFONT\n"},
        {"FONT without DS_SETFONT",
         "DIALOG 0 0 1 1\nCAPTION \"T\"\nSTYLE WS_CAPTION\nFONT 8 \"A\""},
        {"two DIALOG lines", kHeader + "DIALOG 0 0 1 1\n"},
        {"two CAPTION lines", kHeader + "CAPTION \"U\"\n"},
        {"lower-case keyword", kHeader + "control 1 CHECKBOX \"x\" 1 2 3 4\n"},
        {"unknown keyword", kHeader + "MENU 1\n"},
        {"unknown kind", kHeader + "CONTROL 1 LISTBOX \"x\" 1 2 3 4\n"},
        {"unknown flag", kHeader + control + " WS_BORDER\n"},
        {"dialog flag on a control", kHeader + control + " WS_CAPTION\n"},
        {"control flag on the dialog", "DIALOG 0 0 1 1\nCAPTION \"T\"\nSTYLE BS_FLAT\n"},
        {"dangling bar", kHeader + control + " BS_FLAT |\n"},
        {"bars without a flag", kHeader + control + " BS_FLAT || WS_GROUP\n"},
        {"missing height", kHeader + "CONTROL 1 CHECKBOX \"x\" 1 2 3\n"},
        {"extra number", kHeader + control + " 5\n"},
        {"text where a number belongs", kHeader + "CONTROL 1 CHECKBOX \"x\" 1 2 \"3\" 4\n"},
        {"id out of range", kHeader + "CONTROL 65536 CHECKBOX \"x\" 1 2 3 4\n"},
        {"negative id", kHeader + "CONTROL -1 CHECKBOX \"x\" 1 2 3 4\n"},
        {"negative size", kHeader + "CONTROL 1 CHECKBOX \"x\" 1 2 -3 4\n"},
        {"coordinate out of range", kHeader + "CONTROL 1 CHECKBOX \"x\" 32768 2 3 4\n"},
        {"huge number", kHeader + "CONTROL 1 CHECKBOX \"x\" 99999999999999999999 2 3 4\n"},
        {"sign alone", kHeader + "CONTROL 1 CHECKBOX \"x\" - 2 3 4\n"},
        {"letters in a number", kHeader + "CONTROL 1 CHECKBOX \"x\" 1a 2 3 4\n"},
        {"duplicate id", kHeader + control + "\n" + control + "\n"},
        {"unclosed text", kHeader + "CONTROL 1 CHECKBOX \"x 1 2 3 4\n"},
        {"unknown escape", kHeader + "CONTROL 1 CHECKBOX \"\\n\" 1 2 3 4\n"},
        {"escape at the end", "CAPTION \"\\"},
        {"tab in a text", kHeader + "CONTROL 1 CHECKBOX \"a\tb\" 1 2 3 4\n"},
        {"text too long",
         kHeader + "CONTROL 1 CHECKBOX \"" + std::string(256, 'a') + "\" 1 2 3 4\n"},
        {"face too long", "DIALOG 0 0 1 1\nCAPTION \"T\"\nSTYLE DS_SETFONT\nFONT 8 \"" +
                              std::string(32, 'a') + "\"\n"},
        {"empty face", "DIALOG 0 0 1 1\nCAPTION \"T\"\nSTYLE DS_SETFONT\nFONT 8 \"\"\n"},
        {"zero points", "DIALOG 0 0 1 1\nCAPTION \"T\"\nSTYLE DS_SETFONT\nFONT 0 \"A\"\n"},
        {"comment after a statement", kHeader + control + " # note\n"},
        {"zero byte", kHeader + "CONTROL 1 CHECKBOX \"a\0b\" 1 2 3 4\n"s},
    };
    // The caption is preset before each parse. Cases such as "two CAPTION lines" parse a valid
    // CAPTION before failing, so this check shows a refusal writes nothing into the result, not
    // even fields read earlier.
    for (const auto& [name, text] : cases) {
        DialogTemplate dialog;
        dialog.caption = "untouched";
        EXPECT_FALSE(Parse(text, &dialog)) << name;
        EXPECT_EQ(dialog.caption, "untouched") << name;
    }
}

TEST(DialogTemplate, RefusesMoreControlsThanTheLimit) {
    // Ids 1..kDialogTemplateMaxControls are distinct, so hitting exactly the limit parses; one
    // further control, id 9999, is refused.
    std::string text = kHeader;
    for (std::size_t id = 1; id <= kDialogTemplateMaxControls; ++id)
        text += "CONTROL " + std::to_string(id) + " PUSHBUTTON \"b\" 0 0 1 1\n";
    DialogTemplate dialog;
    ASSERT_TRUE(Parse(text, &dialog));
    EXPECT_EQ(dialog.controls.size(), kDialogTemplateMaxControls);
    text += "CONTROL 9999 PUSHBUTTON \"b\" 0 0 1 1\n";
    EXPECT_FALSE(Parse(text, &dialog));
}

TEST(DialogTemplate, RefusesNullAndOversizedInput) {
    DialogTemplate dialog;
    // A null data pointer is refused even when a nonzero size is given.
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 10, &dialog));
    // Blank lines alone are legal, so this input is refused only for its length: kHeader plus
    // kDialogTemplateMaxBytes newlines exceeds the limit by kHeader's size.
    const std::string padded = kHeader + std::string(kDialogTemplateMaxBytes, '\n');
    EXPECT_FALSE(Parse(padded, &dialog));
    // A null result pointer is refused even for a valid template.
    EXPECT_FALSE(Parse(kHeader, nullptr));
}

} // namespace

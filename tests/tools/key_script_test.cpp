/*
 * Tests ParseKeyScript. It turns lines made of a presentation number or "wait", a key by name or
 * hex code, and "down" or "up" into KeyEvents, skipping blank lines and # comments. A failed parse
 * returns false with an error that starts with the number of the bad line.
 */
#include <gtest/gtest.h>

#include "platform/types.h"
#include "tools/replay/key_script.h"

TEST(KeyScript, ParsesNamedAndHexKeysWaitAndComments) {
    std::vector<KeyEvent> events;
    std::string error;
    // Leading spaces, a trailing comment, a CRLF ending, a blank line and a final line without a
    // newline are all accepted.
    ASSERT_TRUE(ParseKeyScript("# opening\n0 RIGHT down\n  wait RETURN down  # held\n\n"
                               "12 0x41 up\r\n7 F12 down",
                               &events, &error))
        << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].present, 0);
    EXPECT_EQ(events[0].virtualKey, VK_RIGHT);
    EXPECT_TRUE(events[0].down);
    EXPECT_TRUE(events[1].atWait);
    EXPECT_EQ(events[1].virtualKey, VK_RETURN);
    EXPECT_EQ(events[2].present, 12);
    EXPECT_EQ(events[2].virtualKey, 0x41);
    EXPECT_FALSE(events[2].down);
    EXPECT_EQ(events[3].virtualKey, VK_F12);
}

TEST(KeyScript, RejectsMalformedLinesNamingTheLine) {
    const char* bad[] = {
        "0 LEFT\n",          "x LEFT down\n",       "-1 LEFT down\n",
        "0 NOPE down\n",     "0 0x100 down\n",      "0 0xZZ down\n",
        "0 LEFT sideways\n", "0 LEFT down extra\n", "99999999999 LEFT down\n",
    };
    for (const char* text : bad) {
        std::vector<KeyEvent> events;
        std::string error;
        EXPECT_FALSE(ParseKeyScript(std::string("1 UP down\n") + text, &events, &error)) << text;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

TEST(KeyScript, SkipsAByteOrderMarkAtTheStartOnly) {
    std::vector<KeyEvent> events;
    std::string error;
    EXPECT_TRUE(ParseKeyScript("\xEF\xBB\xBFwait RETURN down\n", &events, &error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].atWait);
    // A byte order mark on a later line is not skipped, so that line fails to parse.
    EXPECT_FALSE(ParseKeyScript("1 UP down\n\xEF\xBB\xBFwait RETURN down\n", &events, &error));
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
}

/*
 * Checks the random key generator. Play seeds a TRandomKeys and gathers every event from a run of
 * presentations, and Same compares two runs by key and direction only. The tests require that a
 * seed always reproduces its keys, that Escape and F12 never appear, that a release only follows a
 * press, and that walking left, walking right and standing each get a fair share of the run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/types.h"
#include "tools/replay/random_keys.h"

namespace {

// Events pile up across presentations without being cleared, so the vector holds the whole run in
// order. Two runs compare equal only when every presentation gave the same events.
std::vector<RandomKeyEvent> Play(std::uint64_t seed, int presentations) {
    TRandomKeys keys;
    SeedRandomKeys(keys, seed);
    std::vector<RandomKeyEvent> events;
    for (int i = 0; i < presentations; ++i)
        NextRandomKeys(keys, &events);
    return events;
}

bool Same(const std::vector<RandomKeyEvent>& a, const std::vector<RandomKeyEvent>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].virtualKey != b[i].virtualKey || a[i].down != b[i].down)
            return false;
    return true;
}

TEST(RandomKeys, TheSameSeedGivesTheSameKeysAndAnotherSeedOthers) {
    EXPECT_TRUE(Same(Play(42, 2000), Play(42, 2000)));
    EXPECT_FALSE(Same(Play(42, 2000), Play(43, 2000)));
}

TEST(RandomKeys, NeverEndTheRunAndLetThePlayerWalkBothWaysAndStand) {
    TRandomKeys keys;
    SeedRandomKeys(keys, 7);
    bool down[256] = {};
    int left = 0, right = 0, still = 0, upHeld = 0, spaceHeld = 0;
    const int presentations = 100000;
    std::vector<RandomKeyEvent> events;
    for (int i = 0; i < presentations; ++i) {
        events.clear();
        NextRandomKeys(keys, &events);
        for (const RandomKeyEvent& event : events) {
            ASSERT_NE(event.virtualKey, VK_ESCAPE);
            ASSERT_NE(event.virtualKey, VK_F12);
            // A release only ever follows a press.
            ASSERT_TRUE(event.down || down[event.virtualKey]);
            down[event.virtualKey] = event.down;
        }
        // Left wins when both are down, as the game reads them.
        (down[VK_LEFT] ? left : down[VK_RIGHT] ? right : still) += 1;
        upHeld += down[VK_UP] ? 1 : 0;
        spaceHeld += down[VK_SPACE] ? 1 : 0;
    }
    for (int share : {left, right, still}) {
        // With 100000 presentations, each of left, right and still must land above 25000 and below
        // 41666 (100000 * 5 / 12 in integers). None of the three may be starved or take over.
        EXPECT_GT(share, presentations / 4);
        EXPECT_LT(share, presentations * 5 / 12);
    }
    // Up must be held in more than 12500 presentations and space in more than 33333.
    EXPECT_GT(upHeld, presentations / 8);
    EXPECT_GT(spaceHeld, presentations / 3);
}

} // namespace

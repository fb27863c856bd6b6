#include <gtest/gtest.h>

#include <cstdlib>

#include "support/random.h"

namespace {

// The C library on the machines we build for is the GNU one: its rand() is the sequence the
// game has always drawn, and ours must give it number for number.
TEST(RandomTest, MatchesTheCLibraryRandForEverySeed) {
    static_assert(kRandMax == RAND_MAX);
    constexpr int kCount = 3'000'000;
    for (unsigned seed : {1u, 0u, 2u, 42u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        std::srand(seed);
        SeedRand(seed);
        int mismatches = 0;
        for (int i = 0; i < kCount && mismatches < 5; ++i) {
            const int expected = std::rand();
            const int got = Rand();
            if (got != expected) {
                ADD_FAILURE() << "seed " << seed << " value " << i << ": " << got
                              << " != " << expected;
                ++mismatches;
            }
        }
    }
}

TEST(RandomTest, ReseedingRestartsTheSequence) {
    SeedRand(7);
    const int first = Rand();
    const int second = Rand();
    SeedRand(7);
    EXPECT_EQ(Rand(), first);
    EXPECT_EQ(Rand(), second);
}

// A fresh process draws the sequence of seed 1 without any seeding (the game never seeds).
// The death-test style re-executes this test alone, so the child's generator is untouched.
TEST(RandomTest, UnseededSequenceIsThatOfSeedOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool ok = Rand() == 1804289383 && Rand() == 846930886 && Rand() == 1681692777;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Known values of the unseeded sequence, the first numbers every run of the game draws.
TEST(RandomTest, SeedOneAndZeroGiveTheUnseededSequence) {
    for (unsigned seed : {1u, 0u}) {
        SeedRand(seed);
        EXPECT_EQ(Rand(), 1804289383);
        EXPECT_EQ(Rand(), 846930886);
        EXPECT_EQ(Rand(), 1681692777);
    }
}

} // namespace

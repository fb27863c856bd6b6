#include "support/random.h"

namespace {
constexpr int kDegree = 31;     // words of state
constexpr int kSeparation = 3;  // distance between the two taps
constexpr int kDiscarded = 310; // outputs thrown away after seeding

struct TRandomState {
    uint32_t words[kDegree];
    int front; // the word that receives the sum; starts kSeparation ahead of rear
    int rear;
};

constexpr TRandomState Seeded(unsigned seed) {
    TRandomState s{};
    if (seed == 0)
        seed = 1;
    // The words are filled by the minimal standard generator (16807 * x mod 2^31 - 1),
    // computed in 32 bits without overflow by splitting the modulus. The first word is the seed
    // itself, and a seed above 2^31 enters the recurrence as the negative number it is in 32
    // bits.
    int32_t word = static_cast<int32_t>(seed);
    s.words[0] = seed;
    for (int i = 1; i < kDegree; ++i) {
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        s.words[i] = static_cast<uint32_t>(word);
    }
    s.front = kSeparation;
    s.rear = 0;
    return s;
}

constexpr int Next(TRandomState& s) {
    s.words[s.front] += s.words[s.rear];
    // The lowest bit is the least random one: it is dropped.
    const int result = static_cast<int>(s.words[s.front] >> 1);
    s.front = s.front + 1 == kDegree ? 0 : s.front + 1;
    s.rear = s.rear + 1 == kDegree ? 0 : s.rear + 1;
    return result;
}

constexpr TRandomState SeededAndWarmed(unsigned seed) {
    TRandomState s = Seeded(seed);
    for (int i = 0; i < kDiscarded; ++i)
        Next(s);
    return s;
}

// Computed at compile time: a Rand in another file's static initialiser still sees seed 1.
constinit TRandomState state = SeededAndWarmed(1);
} // namespace

int Rand() {
    return Next(state);
}

void SeedRand(unsigned seed) {
    state = SeededAndWarmed(seed);
}

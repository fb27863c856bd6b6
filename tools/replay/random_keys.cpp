#include "tools/replay/random_keys.h"

#include "platform/types.h"

namespace {

// How often each key changes: a key that is up goes down with a chance of 1 in `pressOdds`
// per presentation, one that is down comes up with 1 in `releaseOdds`. Left is held a third of
// the time and Right half of it, so that walking left (Left wins when both are down), walking
// right and standing come a third of the time each and the player wanders the whole screen.
struct KeyPace {
    int virtualKey;
    std::uint32_t pressOdds;
    std::uint32_t releaseOdds;
};
constexpr KeyPace kPaces[kRandomKeyCount] = {
    {VK_LEFT, 32, 16}, {VK_RIGHT, 24, 24}, {VK_UP, 48, 16}, {VK_SPACE, 20, 20}, {VK_RETURN, 64, 8},
};
constexpr std::uint32_t kRepeatOdds = 32; // a held key repeats, as auto-repeat would

bool OneIn(TRandomKeys& keys, std::uint32_t odds) {
    return NextRandomBits(keys) % odds == 0;
}

} // namespace

void SeedRandomKeys(TRandomKeys& keys, std::uint64_t seed) {
    keys = {};
    keys.state = seed;
}

std::uint64_t NextRandomBits(TRandomKeys& keys) {
    keys.state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = keys.state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void NextRandomKeys(TRandomKeys& keys, std::vector<RandomKeyEvent>* events) {
    for (int i = 0; i < kRandomKeyCount; ++i) {
        const KeyPace& pace = kPaces[i];
        if (!keys.down[i]) {
            if (OneIn(keys, pace.pressOdds)) {
                keys.down[i] = true;
                ++keys.presses;
                events->push_back({pace.virtualKey, true});
            }
        } else if (OneIn(keys, pace.releaseOdds)) {
            keys.down[i] = false;
            events->push_back({pace.virtualKey, false});
        } else if (OneIn(keys, kRepeatOdds)) {
            ++keys.presses;
            events->push_back({pace.virtualKey, true});
        }
    }
}

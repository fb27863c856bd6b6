#pragma once
// Shared set-up for the world's tests: the world reset to its start, small solid-colour
// pictures in place of the real ones, a frame to draw into, and a runner for key scripts.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/world.h"

// A picture of width × height words, owned by the test.
struct FixtureImage {
    std::vector<uint32_t> words;
    TImage image;

    FixtureImage(int32_t width, int32_t height, uint32_t fill)
        : words(static_cast<size_t>(width * height), fill), image{width, height, 32, 4 * width,
                                                                  nullptr} {
        image.pixels = words.data();
    }
    FixtureImage(int32_t width, int32_t height, std::vector<uint32_t> pixels)
        : words(std::move(pixels)), image{width, height, 32, 4 * width, nullptr} {
        image.pixels = words.data();
    }
    uint32_t& at(int32_t x, int32_t y) { return words[static_cast<size_t>(y * image.width + x)]; }
};

// Colours no world picture key equals, one for each role.
constexpr uint32_t kTileColour = 0x101010;
constexpr uint32_t kPlayerColour = 0x202020;
constexpr uint32_t kShootingColour = 0x212121;
constexpr uint32_t kBubbleColour = 0x303030;
constexpr uint32_t kTrappedColour = 0x313131;
constexpr uint32_t kPopColour = 0x323232;
constexpr uint32_t kCornerColour = 0x404040;
constexpr uint32_t kEnemyColour = 0x505050;
constexpr uint32_t kEnemyColour1 = 0x515151;
constexpr uint32_t kBackground = 0x0A0B0C;

constexpr WorldKeys kNoKeys{false, false, false, false};
constexpr WorldKeys kLeft{true, false, false, false};
constexpr WorldKeys kRight{false, true, false, false};
constexpr WorldKeys kFire{false, false, true, false};
constexpr WorldKeys kJump{false, false, false, true};

class WorldTest : public ::testing::Test {
  protected:
    FixtureImage tile{10, 8, kTileColour};
    FixtureImage walking0{16, 16, kPlayerColour};
    FixtureImage walking1{16, 16, kPlayerColour};
    FixtureImage shooting{16, 16, kShootingColour};
    FixtureImage bubble{16, 16, kBubbleColour};
    FixtureImage trapped{16, 16, kTrappedColour};
    FixtureImage pop{16, 16, kPopColour};
    FixtureImage corner{49, 48, kCornerColour};
    FixtureImage enemy0{16, 16, kEnemyColour};
    FixtureImage enemy1{16, 16, kEnemyColour1};
    // Exactly one frame on the heap, so that a draw outside it is caught by the sanitizers.
    std::vector<uint32_t> frame = std::vector<uint32_t>(320 * 240, kBackground);

    void SetUp() override {
        // The world's start: all static state zero, then the one-time set-up.
        std::memset(&player, 0, sizeof player);
        std::memset(enemies, 0, sizeof enemies);
        std::memset(bubbles, 0, sizeof bubbles);
        nextBubble = 0;
        hitTimer = 0;
        shootCooldown = 0;
        InitWorld();
        playerImages[0] = &walking0.image;
        playerImages[1] = &walking1.image;
        playerImages[2] = &shooting.image;
        platformTile = &tile.image;
        bubbleImage = &bubble.image;
        trappedBubbleImage = &trapped.image;
        popImage = &pop.image;
        cornerPicture = &corner.image;
        enemyImages[0] = &enemy0.image;
        enemyImages[1] = &enemy1.image;
    }

    void TearDown() override {
        for (TImage*& image : playerImages)
            image = nullptr;
        for (TImage*& image : enemyImages)
            image = nullptr;
        platformTile = bubbleImage = trappedBubbleImage = popImage = cornerPicture = nullptr;
    }

    uint32_t Pixel(int32_t x, int32_t row) const {
        return frame[static_cast<size_t>(row * 320 + x)];
    }

    // One world step into a frame cleared to the background colour.
    void Step(const WorldKeys& keys = kNoKeys) {
        std::fill(frame.begin(), frame.end(), kBackground);
        RunWorldStep(keys, frame.data());
    }

    void ClearEnemies() {
        for (TEnemy& e : enemies)
            e.alive = 0;
    }

    // The player standing still on its own at (x, y).
    void PlacePlayer(int32_t x, int32_t y) {
        ClearEnemies();
        player.x = x;
        player.y = y;
        player.walkDir = 0;
    }
};

#pragma once
// The game world: one fixed level of 16 × 10 cells, one player, 256 enemy slots and 256
// bubble slots, and the pictures they are drawn with. All of it is plain static state, set up
// once by InitWorld and never reset.
//
// Coordinates: every actor is a 16 × 16 sprite at (x, y). x is the frame column of its left
// edge (0..304); y is the height of its bottom row above the frame's bottom row and grows
// upward. A sprite is drawn with its top-left corner at frame row 224 - y.

#include <cstdint>

#include "gfx/image.h"

constexpr int32_t kMapColumns = 16;
constexpr int32_t kMapRows = 10;
constexpr int32_t kCellWidth = 20;  // pixels
constexpr int32_t kCellHeight = 24; // pixels
constexpr int32_t kMaxActorX = 304; // 320 - 16: the rightmost left edge of a sprite
constexpr int32_t kSpriteTop = 224; // 240 - 16: the frame row of a sprite's top at y = 0
constexpr int32_t kEnemySlots = 256;
constexpr int32_t kBubbleSlots = 256;

struct TPlayer {
    int32_t x;
    int32_t y;
    int32_t col;        // CellColumn of the last update's x, before clamping
    int32_t row;        // CellRow of the last update's y
    int32_t facing;     // 1 after moving right, 0 after moving left; the draw's asStored
    int32_t jumpStep;   // 0: no jump; 1..19 while rising; 20 until the next update
    int32_t walkDir;    // -1, 0 or +1 pixels per frame, written from the keys
    int32_t frame;      // index into playerImages: 0, 1 (also standing) or 2 (shooting)
    int32_t frameTimer; // frames left until the next change of walking image
    int32_t shootTimer; // frames left in the shooting pose
};

struct TEnemy {
    int32_t x;
    int32_t y;
    int32_t col;
    int32_t row;
    int32_t facing;
    int32_t walkDir; // +1 or -1
    int32_t alive;   // 1: a walking enemy; 0: a free slot (or its enemy sits in a bubble)
    int32_t frame;   // index into enemyImages: 0 or 1
    int32_t frameTimer;
};

struct TBubble {
    int32_t x;
    int32_t y;
    int32_t col;
    int32_t row;
    int32_t dx;          // +2 or -2 pixels per frame of flight
    int32_t holdsEnemy;  // 1 while it carries a captured enemy
    int32_t life;        // frames left before it pops
    int32_t active;      // 1 while in the air
    int32_t flightTimer; // frames of horizontal flight left
    int32_t still;       // 1 when the last update moved it neither way
    int32_t popTimer;    // frames left of the pop picture
};

extern TPlayer player;
extern TEnemy enemies[kEnemySlots];
extern TBubble bubbles[kBubbleSlots];
extern int32_t nextBubble;    // the ring slot the next shot takes, 0..255
extern int32_t hitTimer;      // set to 50 on contact with an enemy; counted down by the frame
extern uint8_t shootCooldown; // the fire key's repeat counter

// 16 characters per row, 10 rows, top row first: ' ' empty, '1' platform, '2' platform where
// an enemy starts.
extern const char levelMap[kMapColumns * kMapRows + 1];

// The world's pictures, loaded by LoadWorldImages.
extern TImage* playerImages[3]; // walking, walking/standing, shooting
extern TImage* platformTile;
extern TImage* bubbleImage;
extern TImage* trappedBubbleImage;
extern TImage* popImage;
extern TImage* cornerPicture;
extern TImage* enemyImages[2];

// --- level (level.cpp) ---
// Cell arithmetic, with division truncating toward zero (CellColumn(-1) is 0).
int32_t CellColumn(int32_t x);
int32_t CellRow(int32_t y);
// The map character of a cell; ' ' for a cell outside the map.
char CellAt(int32_t col, int32_t row);
// The y at which a sprite stands on a platform of `row`: 224 - 24 × row.
int32_t StandingHeight(int32_t row);
// 1 when the cell is solid and y is exactly its standing height, else 0.
int32_t IsStanding(int32_t col, int32_t row, int32_t y);
// Two 10 × 8 tiles along the bottom of every solid cell, key 0x7A7A7A.
void DrawPlatforms(const TImage* tile, uint32_t* dest);

// --- what the player and the enemies share (level.cpp) ---
// After a walker moved to newX: its cell (from the unclamped x: 305 is column 15) under the
// sprite's left edge, one pixel of fall unless it stands exactly there, then y kept at 0 or
// above and x inside 0..304.
void SettleWalker(int32_t newX, int32_t& x, int32_t& y, int32_t& col, int32_t& row);
// facing 1 after a step right, 0 after a step left, unchanged without a step.
void FaceWalkDirection(int32_t walkDir, int32_t& facing);
// The walking images alternate: a change whenever the timer has run out, each image then
// shown for 11 frames.
void AdvanceWalkAnimation(int32_t& frame, int32_t& frameTimer);

// --- world set-up and pictures (world.cpp) ---
// Loads the ten world pictures; 1 when all of them loaded, else 0 (those that could not be
// loaded stay null, and a null picture is never drawn).
int32_t LoadWorldImages();
// Releases the world pictures and sets them back to null.
void ReleaseWorldImages();
// Enemies from the map, the player on the floor at the left, every bubble slot free.
void InitWorld();
// The picture with its bottom-right corner at (299, 231), key 0xFF0000.
void DrawCornerPicture(const TImage* picture, uint32_t* dest);

// --- player (player.cpp) ---
void UpdatePlayer(TPlayer& p);
void DrawPlayer(const TPlayer& p, const TImage* image, uint32_t* dest);
// Starts a jump when the player stands and no jump is running.
void StartJump();

// --- enemies (enemies.cpp) ---
void UpdateEnemy(TEnemy& e);
void DrawEnemy(const TEnemy& e, const TImage* image, uint32_t* dest);

// --- bubbles (bubbles.cpp) ---
// Fires when the key is down and the repeat counter is 0; otherwise counts it down.
void UpdateFireControl(bool fireKeyDown);
// Launches a bubble from the player into ring slot nextBubble, whatever it holds.
void FireBubble();
void UpdateBubble(TBubble& b);
// Puts the bubble's enemy back into the lowest free enemy slot (lost when there is none).
void ReleaseEnemy(TBubble& b);
void DrawBubble(const TBubble& b, const TImage* bubbleImage, const TImage* popImage,
                const TImage* trappedBubbleImage, uint32_t* dest);

// --- one step of the world (world_step.cpp) ---
struct WorldKeys {
    bool left;
    bool right;
    bool fire;
    bool jump;
};
// Draws and updates the whole world into dest (320 × 240, already cleared), in the game
// frame's order, then applies the keys: walking direction, fire control, jump.
void RunWorldStep(const WorldKeys& keys, uint32_t* dest);

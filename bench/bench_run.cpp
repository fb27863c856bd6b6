#include "bench/bench_run.h"

#include <cstdlib>
#include <cstring>

#include "platform/windows.h"
#if !defined(__EMSCRIPTEN__)
#include "platform/null/null_platform.h"
#endif

namespace {
constexpr int kTitlePictureResource = 139;
constexpr int kHitBannerResource = 147;
} // namespace

FrameMemory::FrameMemory(const void* like) : block(nullptr), words(nullptr) {
    constexpr std::size_t kPage = 4096;
    const std::size_t bytes = kBenchPixels * sizeof(std::uint32_t);
    block = std::aligned_alloc(kPage, bytes + kPage);
    if (block == nullptr)
        std::abort();
    const std::size_t offset = reinterpret_cast<std::uintptr_t>(like) % kPage;
    words = reinterpret_cast<std::uint32_t*>(static_cast<char*>(block) + offset);
    std::memset(words, 0, bytes);
}

FrameMemory::~FrameMemory() {
    std::free(block);
}

void WorldSnapshot::Take() {
    player = ::player;
    std::memcpy(enemies, ::enemies, sizeof enemies);
    std::memcpy(bubbles, ::bubbles, sizeof bubbles);
    nextBubble = ::nextBubble;
    hitTimer = ::hitTimer;
    shootCooldown = ::shootCooldown;
    phases[0] = redPhase;
    phases[1] = greenPhase;
    phases[2] = bluePhase;
}

void WorldSnapshot::Restore() const {
    ::player = player;
    std::memcpy(::enemies, enemies, sizeof enemies);
    std::memcpy(::bubbles, bubbles, sizeof bubbles);
    ::nextBubble = nextBubble;
    ::hitTimer = hitTimer;
    ::shootCooldown = shootCooldown;
    redPhase = phases[0];
    greenPhase = phases[1];
    bluePhase = phases[2];
}

BenchRun::ResetBackend::ResetBackend() {
    // The browser build times its frames in a page of their own: nothing to reset there.
#if !defined(__EMSCRIPTEN__)
    NullReset();
#endif
}

BenchRun::BenchRun()
    : backend(), display(kBenchWidth, kBenchHeight), wobble(), runClock(),
      sceneFrame(new std::uint32_t[kBenchPixels]()), wobbleFrame(new std::uint32_t[kBenchPixels]()),
      hitBanner(nullptr), ready(false) {
    // Glyphs come out pure white during a run, as the run switches smoothing off.
    SetFontSmoothing(0);
    textFont = std::make_unique<TFont>(&display, "Arial", 8, 1, 0, 0);
    hitBanner = LoadImageResource(kHitBannerResource);
    run = {&display,       &wobble,   sceneFrame.get(), wobbleFrame.get(),
           textFont.get(), &runClock, hitBanner};
    runClock.Start();
    ready = LoadWorldImages() != 0 && hitBanner != nullptr && textFont->font != nullptr;
    InitWorld();
    shootCooldown = 0;
    hitTimer = 0;
    redPhase = greenPhase = bluePhase = 0;
}

BenchRun::~BenchRun() {
    ReleaseWorldImages();
    ReleaseImage(hitBanner);
    run = {};
}

void BenchRun::Opening(int frames) {
    InitWorld();
    for (int i = 0; i < frames; ++i)
        RunGameFrame();
}

void SetUpPlainWorld(BenchRun& bench) {
    // A second into the game the enemies have landed and walk; the player walks the floor.
    bench.Opening(60);
    // Three bubbles rising toward the top, past their flight.
    const int32_t xs[3] = {40, 120, 260};
    for (int i = 0; i < 3; ++i) {
        TBubble& b = bubbles[i];
        b = {};
        b.x = xs[i];
        b.y = 60 + 20 * i;
        b.dx = 2;
        b.life = 150;
        b.active = 1;
    }
    nextBubble = 3;
    hitTimer = 0;
}

void SetUpCrowdedWorld(BenchRun& bench) {
    bench.Opening(60);
    // Enemies spread over the platform rows 4..8 (standing heights 128..32), all above the
    // player's reach on the floor; bubbles spread over the screen, all still flying.
    for (int32_t i = 0; i < kEnemySlots; ++i) {
        TEnemy& e = enemies[i];
        e = {};
        e.x = (i * 53) % (kMaxActorX + 1);
        e.y = StandingHeight(4 + i % 5);
        e.facing = i % 2;
        e.walkDir = e.facing == 1 ? 1 : -1;
        e.alive = 1;
        e.frame = (i / 2) % 2;
        e.frameTimer = i % 10;
    }
    for (int32_t i = 0; i < kBubbleSlots; ++i) {
        TBubble& b = bubbles[i];
        b = {};
        b.x = (i * 29) % (kMaxActorX + 1);
        b.y = 40 + (i * 7) % 180;
        b.dx = i % 2 == 0 ? 2 : -2;
        b.life = 200;
        b.active = 1;
        b.flightTimer = 10 + i % 10;
    }
    nextBubble = 0;
    hitTimer = 0;
}

TImage* LoadTitlePicture() {
    return LoadImageResource(kTitlePictureResource);
}

BenchRun& Bench() {
    static BenchRun bench;
    return bench;
}

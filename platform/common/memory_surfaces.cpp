/*
 * Keeps every memory surface in one process-wide list whose addresses serve as handles, and
 * implements the surface calls of video.h over it. CreateMemorySurfaces makes a primary, an
 * optional back buffer that points to it, and the blocks the primary holds. A lock hands a back
 * buffer the hidden block and a primary the shown one, and FlipMemoryPair swaps which block is
 * which. A chain is lost when its screen's mode differs from the mode its memory was made for, and
 * RestoreVideoSurface then allocates it again. Each handle is looked up in the list before use.
 */
#include "platform/common/memory_surfaces.h"

#include <new>

#include "platform/common/video_surface_rules.h"

namespace {

constexpr int kGameModeWidth = 320;
constexpr int kGameModeHeight = 240;
constexpr int kGameDepths[] = {16, 24, 32};

// Never destroyed: a backend's shutdown at exit may still release through it.
std::vector<std::unique_ptr<VideoSurface>>& Surfaces() {
    static auto* surfaces = new std::vector<std::unique_ptr<VideoSurface>>;
    return *surfaces;
}

VideoSurface* FindSurface(VideoSurface* surface) {
    return IsListed(Surfaces(), surface) ? surface : nullptr;
}

VideoSurface& ChainOf(VideoSurface& surface) {
    // A back buffer leads to its primary, which holds the blocks, pitch and mode; a primary is its
    // own chain.
    return surface.primary != nullptr ? *surface.primary : surface;
}

// (Re)makes the chain's memory for the device's current mode, cleared to black.
HRESULT AllocateChain(VideoSurface& primary) {
    const VideoMode& mode = primary.screen->mode;
    const int pitch = MemorySurfacePitch(mode.width, mode.bitsPerPixel);
    const std::size_t bytes = static_cast<std::size_t>(pitch) * mode.height;
    // Without a back buffer, the second block is null after the move.
    const int blocks = primary.back != nullptr ? 2 : 1;
    std::unique_ptr<std::uint8_t[]> memory[2];
    for (int i = 0; i < blocks; ++i) {
        // The () zero-fills the block; all-zero pixels are black at 16, 24 and 32 bits.
        memory[i].reset(new (std::nothrow) std::uint8_t[bytes]());
        // Nothing has been moved yet, so on failure the chain keeps its old blocks and mode.
        if (!memory[i])
            return DDERR_OUTOFMEMORY;
    }
    for (int i = 0; i < 2; ++i)
        primary.memory[i] = std::move(memory[i]);
    // Block 0 is the front block after every allocation.
    primary.frontIndex = 0;
    primary.mode = mode;
    primary.pitch = pitch;
    return DD_OK;
}

} // namespace

std::vector<VideoMode> GameSizeModes() {
    std::vector<VideoMode> modes;
    for (const int depth : kGameDepths)
        modes.push_back({kGameModeWidth, kGameModeHeight, depth});
    return modes;
}

bool IsGameDepth(int bitsPerPixel) {
    return std::find(std::begin(kGameDepths), std::end(kGameDepths), bitsPerPixel) !=
           std::end(kGameDepths);
}

int MemorySurfacePitch(int width, int bitsPerPixel) {
    const int rowBytes = width * (bitsPerPixel / 8);
    // Rounds up to a multiple of four: width 319 at 24 bits is 957 bytes, padded to 960.
    return (rowBytes + 3) / 4 * 4;
}

HRESULT CreateMemorySurfaces(VideoDevice* device, MemoryScreen* screen, bool exclusive,
                             const SurfaceDesc& desc, VideoSurface** surface) {
    ScreenUse use{};
    // An unknown device (null screen) is described as a screen not in use, and
    // CheckPrimarySurfaceRequest decides what that allows.
    if (screen != nullptr)
        use = {true, exclusive, screen->mode, screen->primary != nullptr};
    const HRESULT allowed = CheckPrimarySurfaceRequest(desc, use, surface);
    if (allowed != DD_OK)
        return allowed;

    auto primary = std::make_unique<VideoSurface>();
    primary->device = device;
    primary->screen = screen;
    std::unique_ptr<VideoSurface> back;
    if (WantsBackBuffer(desc)) {
        back = std::make_unique<VideoSurface>();
        back->device = device;
        back->screen = screen;
        back->primary = primary.get();
        primary->back = back.get();
    }
    // On failure, nothing has been listed yet; the unique_ptrs free the new records.
    const HRESULT allocated = AllocateChain(*primary);
    if (allocated != DD_OK)
        return allocated;
    screen->primary = primary.get();
    *surface = primary.get();
    // The primary is listed before its back buffer, and both become valid handles only here.
    Surfaces().push_back(std::move(primary));
    if (back)
        Surfaces().push_back(std::move(back));
    return DD_OK;
}

HRESULT CheckMemoryFlip(VideoSurface* primary, VideoSurface** pair) {
    VideoSurface* chain = FindSurface(primary);
    // Refuses a back buffer (its primary is set) and a primary without a back buffer.
    if (chain == nullptr || chain->primary != nullptr || chain->back == nullptr)
        return DDERR_INVALIDPARAMS;
    if (chain->locked || chain->back->locked)
        return DDERR_GENERIC; // a surface of the pair is being written
    *pair = chain;
    return DD_OK;
}

bool MemorySurfaceLost(const VideoSurface& primary) {
    return primary.screen == nullptr || primary.screen->mode != primary.mode;
}

const std::uint8_t* FlipMemoryPair(VideoSurface& primary) {
    // frontIndex alternates between 0 and 1; the block that was hidden becomes the shown one.
    primary.frontIndex = 1 - primary.frontIndex;
    return primary.memory[primary.frontIndex].get();
}

void ReleaseMemorySurfaces(VideoSurface* primary) {
    if (primary == nullptr)
        return;
    // The screen forgets its primary only when that primary is this one.
    if (primary->screen != nullptr && primary->screen->primary == primary)
        primary->screen->primary = nullptr;
    VideoSurface* back = primary->back;
    // back may be null. Erasing destroys both records and, with the primary, both blocks.
    std::erase_if(Surfaces(), [&](const auto& s) { return s.get() == primary || s.get() == back; });
}

void ReleaseAllMemorySurfaces() {
    // Destroys every record, so any handle still held elsewhere becomes unknown.
    Surfaces().clear();
}

bool AnyMemorySurfaceLocked() {
    return std::any_of(Surfaces().begin(), Surfaces().end(),
                       [](const auto& surface) { return surface->locked; });
}

// --- video.h ---

HRESULT GetAttachedVideoSurface(VideoSurface* surface, std::uint32_t caps,
                                VideoSurface** attached) {
    const VideoSurface* found = FindSurface(surface);
    const bool isPrimary = found != nullptr && found->primary == nullptr;
    // Only a primary passes on a back buffer; for a back buffer or an unknown handle,
    // FindAttachedSurface gets null.
    return FindAttachedSurface(caps, isPrimary, isPrimary ? found->back : nullptr, attached);
}

HRESULT LockVideoSurface(VideoSurface* surface, SurfaceDesc* desc, std::uint32_t) {
    VideoSurface* found = FindSurface(surface);
    if (found == nullptr || desc == nullptr)
        return DDERR_INVALIDPARAMS;
    VideoSurface& chain = ChainOf(*found);
    // Loss is judged on the chain, so a back buffer is lost whenever its primary is.
    if (MemorySurfaceLost(chain))
        return DDERR_SURFACELOST;
    // Locking a surface that is already locked fails and changes nothing.
    if (found->locked)
        return DDERR_GENERIC;
    found->locked = true;
    // With frontIndex 0, a primary's lock gets block 0 and its back buffer's lock gets block 1.
    const int block = found->primary != nullptr ? 1 - chain.frontIndex : chain.frontIndex;
    DescribeLockedSurface(desc, chain.mode.width, chain.mode.height, chain.mode.bitsPerPixel,
                          chain.pitch, chain.memory[block].get());
    return DD_OK;
}

HRESULT UnlockVideoSurface(VideoSurface* surface) {
    VideoSurface* found = FindSurface(surface);
    if (found == nullptr)
        return DDERR_INVALIDPARAMS;
    if (!found->locked)
        return DDERR_GENERIC;
    found->locked = false;
    return DD_OK;
}

HRESULT RestoreVideoSurface(VideoSurface* surface) {
    VideoSurface* found = FindSurface(surface);
    if (found == nullptr)
        return DDERR_INVALIDPARAMS;
    VideoSurface& chain = ChainOf(*found);
    if (!MemorySurfaceLost(chain))
        return DD_OK;
    if (chain.screen == nullptr)
        return DDERR_GENERIC;
    if (!IsModeSet(chain.screen->mode))
        return DDERR_INVALIDMODE; // there is no mode to make it for
    // No new allocation while either surface is locked, because a lock points into the current
    // blocks.
    if (chain.locked || (chain.back != nullptr && chain.back->locked))
        return DDERR_GENERIC;
    return AllocateChain(chain);
}

void ReleaseVideoSurface(VideoSurface* surface) {
    VideoSurface* found = FindSurface(surface);
    // The back buffer belongs to its primary and goes only with it.
    if (found != nullptr && found->primary == nullptr)
        ReleaseMemorySurfaces(found);
}

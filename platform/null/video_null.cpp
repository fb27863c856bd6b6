// The video device of the headless backend: display modes from a list the caller sets, and a
// flipping pair of surfaces kept in memory. What the front buffer holds after a flip is the
// picture "on the screen".
//
// Failures injected with NullFailVideoStep answer DDERR_GENERIC. Misuse (unknown handles, a
// lock of a locked surface, a flip during a lock) answers a failure code and changes nothing.

#include <algorithm>
#include <utility>

#include "platform/common/video_surface_rules.h"
#include "platform/null/null_state.h"
#include "platform/video.h"

namespace {

bool DeviceExists(VideoDevice* device) {
    if (device == nullptr)
        return false;
    for (const NullDeviceRecord& record : NullBackend().devices)
        if (record.handle == device)
            return true;
    return false;
}

// The chain a surface belongs to, or null; `back` tells which of its two surfaces it is.
NullChainRecord* FindChain(VideoSurface* surface, bool* back) {
    if (surface == nullptr)
        return nullptr;
    for (NullChainRecord& chain : NullBackend().chains) {
        if (chain.primary == surface || chain.back == surface) {
            if (back != nullptr)
                *back = chain.back == surface;
            return &chain;
        }
    }
    return nullptr;
}

bool StepFails(NullVideoStep step) {
    return NullBackend().failStep == step;
}

// A row padded past its end: a whole number of 64-byte blocks plus one more, so that code
// which assumes pitch = width × bytes per pixel shows its fault in the picture.
int PitchFor(int width, int bitsPerPixel) {
    const int rowBytes = width * (bitsPerPixel / 8);
    return (rowBytes + 63) / 64 * 64 + 64;
}

void UpdateDeviceOpen() {
    NullState& state = NullBackend();
    state.stats.deviceOpen = !state.devices.empty();
}

} // namespace

bool NullAnySurfaceLocked() {
    for (const NullChainRecord& chain : NullBackend().chains)
        if (chain.primaryLocked || chain.backLocked)
            return true;
    return false;
}

void NullReleaseChain(std::size_t index) {
    NullState& state = NullBackend();
    if (index >= state.chains.size())
        return;
    NullChainRecord& chain = state.chains[index];
    if (chain.primaryLocked || chain.backLocked) {
        state.retiredMemory.push_back(std::move(chain.memory[0]));
        state.retiredMemory.push_back(std::move(chain.memory[1]));
    }
    state.chains.erase(state.chains.begin() + static_cast<std::ptrdiff_t>(index));
}

HRESULT CreateVideoDevice(VideoDevice** device) {
    if (device == nullptr)
        return DDERR_INVALIDPARAMS;
    *device = nullptr;
    // The device creation that belongs to the set-up is the one made once the game window
    // exists; an earlier one (the probe of the start-up dialog) is not a set-up step.
    if (StepFails(NullVideoStep::CreateDevice) && NullMainWindow() != nullptr)
        return DDERR_GENERIC;
    NullState& state = NullBackend();
    state.devices.push_back({NullNewHandle<VideoDevice>()});
    *device = state.devices.back().handle;
    UpdateDeviceOpen();
    return DD_OK;
}

HRESULT SetVideoCooperativeLevel(VideoDevice* device, WindowHandle window, std::uint32_t flags) {
    if (!DeviceExists(device))
        return DDERR_INVALIDPARAMS;
    NullState& state = NullBackend();
    const ScreenUseRequest request = ReadScreenUseRequest(flags, IsPlatformWindow(window));
    if (request == ScreenUseRequest::Invalid)
        return DDERR_INVALIDPARAMS;
    if (request == ScreenUseRequest::GiveBack) {
        if (state.exclusiveOwner == device) {
            state.exclusiveOwner = nullptr;
            state.stats.exclusive = false;
        }
        return DD_OK;
    }
    if (StepFails(NullVideoStep::CooperativeLevel))
        return DDERR_GENERIC;
    if (state.exclusiveOwner != nullptr && state.exclusiveOwner != device)
        return DDERR_NOEXCLUSIVEMODE;
    state.exclusiveOwner = device;
    state.stats.exclusive = true;
    return DD_OK;
}

HRESULT SetVideoDisplayMode(VideoDevice* device, int width, int height, int bitsPerPixel) {
    if (!DeviceExists(device))
        return DDERR_INVALIDPARAMS;
    NullState& state = NullBackend();
    if (state.exclusiveOwner != device)
        return DDERR_NOEXCLUSIVEMODE;
    if (StepFails(NullVideoStep::DisplayMode))
        return DDERR_GENERIC;
    const bool offered =
        std::any_of(state.modes.begin(), state.modes.end(), [&](const NullMode& m) {
            return m.width == width && m.height == height && m.bitsPerPixel == bitsPerPixel;
        });
    if (!offered)
        return DDERR_INVALIDMODE;
    state.mode = {width, height, bitsPerPixel};
    ++state.stats.modeSets;
    return DD_OK;
}

HRESULT RestoreVideoDisplayMode(VideoDevice* device) {
    if (!DeviceExists(device))
        return DDERR_INVALIDPARAMS;
    NullState& state = NullBackend();
    state.mode = {};
    ++state.stats.modeRestores;
    return DD_OK;
}

HRESULT CreateVideoSurface(VideoDevice* device, const SurfaceDesc& desc, VideoSurface** surface) {
    NullState& state = NullBackend();
    const HRESULT allowed = CheckPrimarySurfaceRequest(
        desc,
        {DeviceExists(device), state.exclusiveOwner == device, state.mode, !state.chains.empty()},
        surface);
    if (allowed != DD_OK)
        return allowed;
    if (StepFails(NullVideoStep::CreateSurface))
        return DDERR_GENERIC;

    const bool flipping = WantsBackBuffer(desc);
    NullChainRecord chain{};
    chain.device = device;
    chain.primary = NullNewHandle<VideoSurface>();
    chain.back = flipping ? NullNewHandle<VideoSurface>() : nullptr;
    chain.width = state.mode.width;
    chain.height = state.mode.height;
    chain.bitsPerPixel = state.mode.bitsPerPixel;
    chain.pitch = PitchFor(chain.width, chain.bitsPerPixel);
    const std::size_t bytes =
        static_cast<std::size_t>(chain.pitch) * static_cast<std::size_t>(chain.height);
    chain.memory[0].assign(bytes, 0);
    if (flipping)
        chain.memory[1].assign(bytes, 0);
    state.chains.push_back(std::move(chain));
    *surface = state.chains.back().primary;
    return DD_OK;
}

HRESULT GetAttachedVideoSurface(VideoSurface* surface, std::uint32_t caps,
                                VideoSurface** attached) {
    bool back = false;
    NullChainRecord* chain = FindChain(surface, &back);
    const bool isPrimary = chain != nullptr && !back;
    const HRESULT found =
        FindAttachedSurface(caps, isPrimary, isPrimary ? chain->back : nullptr, attached);
    // An injected failure stands in for any answer to a well-formed request.
    if (found != DDERR_INVALIDPARAMS && StepFails(NullVideoStep::AttachedSurface)) {
        *attached = nullptr;
        return DDERR_GENERIC;
    }
    return found;
}

HRESULT LockVideoSurface(VideoSurface* surface, SurfaceDesc* desc, std::uint32_t) {
    bool back = false;
    if (FindChain(surface, &back) == nullptr || desc == nullptr)
        return DDERR_INVALIDPARAMS;
    NullState& state = NullBackend();
    if (back) {
        // Keys scripted for this lock arrive now, failed lock or not, so the pump of this
        // presentation is the one that delivers them.
        const int lockIndex = state.stats.locks++;
        NullDeliverKeysAtLock(lockIndex);
        if (state.failLockCount > 0) {
            --state.failLockCount;
            return state.failLockResult;
        }
    }
    NullChainRecord* chain = FindChain(surface, &back);
    if (chain == nullptr)
        return DDERR_SURFACELOST;
    bool& locked = back ? chain->backLocked : chain->primaryLocked;
    if (locked)
        return DDERR_GENERIC;
    locked = true;
    std::vector<std::uint8_t>& memory =
        chain->memory[back ? 1 - chain->frontIndex : chain->frontIndex];
    DescribeLockedSurface(desc, chain->width, chain->height, chain->bitsPerPixel, chain->pitch,
                          memory.data());
    return DD_OK;
}

HRESULT UnlockVideoSurface(VideoSurface* surface) {
    bool back = false;
    NullChainRecord* chain = FindChain(surface, &back);
    if (chain == nullptr)
        return DDERR_INVALIDPARAMS;
    bool& locked = back ? chain->backLocked : chain->primaryLocked;
    if (!locked)
        return DDERR_GENERIC;
    locked = false;
    return DD_OK;
}

HRESULT FlipVideoSurface(VideoSurface* primary) {
    bool back = false;
    NullChainRecord* chain = FindChain(primary, &back);
    if (chain == nullptr || back || chain->back == nullptr)
        return DDERR_INVALIDPARAMS;
    NullState& state = NullBackend();
    const int flipIndex = state.stats.flips++;
    // Presenting takes a display refresh, whatever the outcome.
    NullAdvanceMilliseconds(state.millisecondsPerPresent);

    HRESULT result = DD_OK;
    if (!state.flipResults.empty()) {
        result = state.flipResults.front();
        state.flipResults.pop_front();
    }
    if (result == DD_OK && (chain->primaryLocked || chain->backLocked))
        result = DDERR_GENERIC;
    if (result == DD_OK) {
        chain->frontIndex = 1 - chain->frontIndex;
        NullFrame& frame = state.visible;
        frame.width = chain->width;
        frame.height = chain->height;
        frame.bitsPerPixel = chain->bitsPerPixel;
        frame.pitch = chain->pitch;
        frame.bytes = chain->memory[chain->frontIndex];
    }
    // The observer may call back into the backend (even reset it): call a copy.
    const std::function<void(int, const NullFrame&)> observer = state.flipObserver;
    if (observer)
        observer(flipIndex, NullBackend().visible);
    return result;
}

HRESULT RestoreVideoSurface(VideoSurface* surface) {
    if (FindChain(surface, nullptr) == nullptr)
        return DDERR_INVALIDPARAMS;
    ++NullBackend().stats.restores;
    return DD_OK;
}

void ReleaseVideoSurface(VideoSurface* surface) {
    NullState& state = NullBackend();
    for (std::size_t i = 0; i < state.chains.size(); ++i) {
        // Releasing the back buffer alone leaves the chain to its primary.
        if (state.chains[i].primary == surface) {
            NullReleaseChain(i);
            return;
        }
    }
}

void ReleaseVideoDevice(VideoDevice* device) {
    if (!DeviceExists(device))
        return;
    NullState& state = NullBackend();
    for (std::size_t i = state.chains.size(); i-- > 0;)
        if (state.chains[i].device == device)
            NullReleaseChain(i);
    // A device let go while it holds the display gives the display back.
    if (state.exclusiveOwner == device) {
        state.exclusiveOwner = nullptr;
        state.stats.exclusive = false;
        state.mode = {};
    }
    std::erase_if(state.devices,
                  [device](const NullDeviceRecord& r) { return r.handle == device; });
    UpdateDeviceOpen();
}

HRESULT EnumerateVideoModes(VideoDevice* device, DisplayModeCallback callback, void* context) {
    if (!DeviceExists(device) || callback == nullptr)
        return DDERR_INVALIDPARAMS;
    // A copy: the callback may change the list.
    std::vector<VideoMode> modes;
    for (const NullMode& mode : NullBackend().modes)
        modes.push_back({mode.width, mode.height, mode.bitsPerPixel});
    return OfferModes(modes, PitchFor, callback, context);
}

// --- control ---

void NullSetDisplayModes(const std::vector<NullMode>& modes) {
    NullBackend().modes = modes;
}

void NullFailVideoStep(NullVideoStep step) {
    NullBackend().failStep = step;
}

void NullFailLocks(int count, HRESULT result) {
    NullState& state = NullBackend();
    state.failLockCount = count > 0 ? count : 0;
    state.failLockResult = result;
}

void NullQueueFlipResults(const std::vector<HRESULT>& results) {
    NullState& state = NullBackend();
    state.flipResults.insert(state.flipResults.end(), results.begin(), results.end());
}

NullVideoStats NullGetVideoStats() {
    NullVideoStats stats = NullBackend().stats;
    stats.bitsPerPixel = NullBackend().mode.bitsPerPixel;
    return stats;
}

const NullFrame& NullVisibleFrame() {
    return NullBackend().visible;
}

void NullSetFlipObserver(std::function<void(int flipIndex, const NullFrame& frame)> observer) {
    NullBackend().flipObserver = std::move(observer);
}

std::vector<std::uint32_t> NullFrameToRgb(const NullFrame& frame) {
    const int bytesPerPixel = frame.bitsPerPixel / 8;
    if (frame.width <= 0 || frame.height <= 0 ||
        (frame.bitsPerPixel != 16 && frame.bitsPerPixel != 24 && frame.bitsPerPixel != 32) ||
        frame.pitch < frame.width * bytesPerPixel ||
        frame.bytes.size() < static_cast<std::size_t>(frame.pitch) * frame.height)
        return {};
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.bytes.data() + static_cast<std::size_t>(y) * frame.pitch;
        std::uint32_t* out = rgb.data() + static_cast<std::size_t>(y) * frame.width;
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = row + x * bytesPerPixel;
            switch (frame.bitsPerPixel) {
            case 16: {
                // The low bits stay zero: what 5-6-5 kept of each channel, not a widened value.
                const std::uint32_t word = p[0] | (p[1] << 8);
                out[x] =
                    ((word >> 11) & 0x1F) << 19 | ((word >> 5) & 0x3F) << 10 | (word & 0x1F) << 3;
                break;
            }
            case 24:
                out[x] = static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
                break;
            default:
                out[x] = static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
                break;
            }
        }
    }
    return rgb;
}

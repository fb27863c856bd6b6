// The program's icon: group-icon resource 102 is a 32 × 32 TGA picture (uncompressed, 32 bits
// per pixel, blue-green-red-alpha, bottom-left origin) that becomes the window's icon.

#include <cstring>
#include <map>

#include "platform/resources.h"
#include "platform/sdl/sdl_backend.h"

// Turns an icon resource stored as an uncompressed 32-bit TGA into an SDL surface, and keeps each
// decoded icon in a map keyed by resource id for the rest of the run. LoadProgramIcon first looks
// the id up in that map. On a miss it fetches the group-icon resource bytes, decodes them with
// DecodeIconTga and stores the surface in a PlatformIcon, whose address serves as the IconHandle.
// SdlIconSurface turns such a handle back into the surface.
struct PlatformIcon {
    SdlSurfacePtr surface;
};

namespace {

constexpr std::size_t kTgaHeaderSize = 18;
constexpr int kTgaTrueColour = 2;
constexpr int kMaxIconSide = 256;
constexpr unsigned kTopOrigin = 0x20;
constexpr unsigned kRightOrigin = 0x10;
constexpr unsigned kAlphaBits = 0x0F;

// Little-endian 16-bit field: the bytes 0x34, 0x12 give 0x1234.
int Word(const unsigned char* bytes) {
    return bytes[0] | (bytes[1] << 8);
}

// Loaded icons live as long as the program, as the system's shared icons do.
std::map<int, PlatformIcon>& LoadedIcons() {
    static std::map<int, PlatformIcon> icons;
    return icons;
}

} // namespace

SdlSurfacePtr DecodeIconTga(const unsigned char* bytes, std::size_t size) {
    if (bytes == nullptr || size < kTgaHeaderSize)
        return nullptr;
    const std::size_t idLength = bytes[0];
    const int colourMapType = bytes[1];
    const int imageType = bytes[2];
    const int width = Word(bytes + 12);
    const int height = Word(bytes + 14);
    const int bitsPerPixel = bytes[16];
    const unsigned descriptor = bytes[17];
    // Only uncolour-mapped true colour at 32 bits with sides from 1 to 256 is accepted; anything
    // else yields null.
    if (colourMapType != 0 || imageType != kTgaTrueColour || bitsPerPixel != 32 || width < 1 ||
        height < 1 || width > kMaxIconSide || height > kMaxIconSide)
        return nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::size_t pixelStart = kTgaHeaderSize + idLength;
    // The size is checked by subtraction, so a large idLength cannot wrap the sum; a 32 × 32
    // picture needs 4096 bytes after the header and ID field.
    if (size < pixelStart || size - pixelStart < rowBytes * static_cast<std::size_t>(height))
        return nullptr;

    SdlSurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_BGRA32));
    if (!surface)
        return nullptr;
    const bool topOrigin = (descriptor & kTopOrigin) != 0;
    const bool rightOrigin = (descriptor & kRightOrigin) != 0;
    // A picture that declares no alpha bits is opaque, whatever its fourth bytes hold.
    const bool hasAlpha = (descriptor & kAlphaBits) != 0;
    auto* pixels = static_cast<unsigned char*>(surface->pixels);
    for (int row = 0; row < height; ++row) {
        const unsigned char* source = bytes + pixelStart + rowBytes * static_cast<std::size_t>(row);
        // With a bottom origin the source rows run upwards: at height 32, source row 0 lands in
        // surface row 31.
        const int destRow = topOrigin ? row : height - 1 - row;
        unsigned char* dest = pixels + static_cast<std::size_t>(destRow) * surface->pitch;
        for (int column = 0; column < width; ++column) {
            const int destColumn = rightOrigin ? width - 1 - column : column;
            unsigned char* out = dest + static_cast<std::size_t>(destColumn) * 4;
            // The stored byte order matches SDL_PIXELFORMAT_BGRA32, so each pixel is copied
            // unchanged.
            std::memcpy(out, source + static_cast<std::size_t>(column) * 4, 4);
            if (!hasAlpha)
                out[3] = 0xFF;
        }
    }
    return surface;
}

IconHandle LoadProgramIcon(ModuleHandle module, int id) {
    if (module == nullptr || module != GetProgramModule())
        return nullptr;
    std::map<int, PlatformIcon>& icons = LoadedIcons();
    const auto found = icons.find(id);
    if (found != icons.end())
        return &found->second;
    const ResourceBytes resource = FindResourceBytes(id, RT_GROUP_ICON);
    SdlSurfacePtr surface = DecodeIconTga(resource.data, resource.size);
    if (!surface)
        return nullptr;
    // std::map nodes never move on insertion, so handles returned earlier stay valid.
    PlatformIcon& icon = icons[id];
    icon.surface = std::move(surface);
    return &icon;
}

SDL_Surface* SdlIconSurface(IconHandle icon) {
    return icon != nullptr ? icon->surface.get() : nullptr;
}

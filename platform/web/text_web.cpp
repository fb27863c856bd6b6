// Text in the browser. There is no font service in the page that draws glyphs exactly as the
// native build does, so no face can be had yet: fonts answer null, and text is not drawn.

#include "platform/text.h"

int ScreenDotsPerInch() {
    return 96;
}

FontHandle CreatePlatformFont(const char*, int, int, int, int) {
    return nullptr;
}

void DeletePlatformFont(FontHandle) {}

bool MeasurePlatformText(FontHandle, const char*, int, int*, int*) {
    return false;
}

bool RenderPlatformText(FontHandle, const char*, int, std::uint32_t*, int, int) {
    return false;
}

const char* PlatformFontFamily(FontHandle) {
    return "";
}

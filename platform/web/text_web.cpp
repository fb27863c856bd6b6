// Text in the browser: the fonts the program uses, rendered at build time by the native
// FreeType service and baked into the program (platform/common/text_baked.h), so that the
// loading line, the debug line and the dialog show the same pixels as on Linux.

#include "platform/common/text_baked.h"
#include "platform/text.h"

struct PlatformFont {
    BakedFontHandle baked;
};

int ScreenDotsPerInch() {
    return 96;
}

FontHandle CreatePlatformFont(const char* face, int height, int weight, int italic, int underline) {
    const BakedFontHandle baked = BakedCreateFont(face, height, weight, italic, underline);
    return baked != nullptr ? new PlatformFont{baked} : nullptr;
}

void DeletePlatformFont(FontHandle font) {
    if (font == nullptr)
        return;
    BakedDeleteFont(font->baked);
    delete font;
}

bool MeasurePlatformText(FontHandle font, const char* text, int length, int* width, int* height) {
    return font != nullptr && BakedMeasureText(font->baked, text, length, width, height);
}

bool RenderPlatformText(FontHandle font, const char* text, int length, std::uint32_t* buffer,
                        int bufferWidth, int bufferHeight) {
    return font != nullptr &&
           BakedRenderText(font->baked, text, length, buffer, bufferWidth, bufferHeight);
}

const char* PlatformFontFamily(FontHandle font) {
    return font != nullptr ? BakedFontFamily(font->baked) : "";
}

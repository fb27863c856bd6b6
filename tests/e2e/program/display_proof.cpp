// The display object on the real backend: opens the screen at the depth given on the command
// line, presents colour bars with a line of text, and prints each key as it goes down in the
// key table ("key 0x25"), then "quit" once the quit request is raised.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "display/display.h"
#include "gfx/font.h"
#include "platform/windows.h"

int main(int argc, char** argv) {
    const int depth = argc > 1 ? std::atoi(argv[1]) : 32;
    TDisplay display(320, 240);
    display.bitsPerPixel = depth;
    if (display.Init() == 0)
        return 0;
    SetFontSmoothing(0);

    // Four bars across the top half, 80 pixels each; the bottom half stays black but for the
    // text at (100, 180).
    const std::uint32_t bars[4] = {0x00FF8040, 0x000000FF, 0x0000FF00, 0x00070307};
    std::vector<std::uint32_t> frame(320 * 240, 0);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 320; ++x)
            frame[y * 320 + x] = bars[x / 80];
    {
        TFont font(&display, "Arial", 8, 1, 0, 0);
        font.DrawString(frame.data(), 320, 240, "Loading, Please wait...", 100, 180);
    }

    std::int32_t seen[256] = {};
    while (display.quitRequested == 0 && display.initialised != 0) {
        display.Present(frame.data());
        for (int key = 0; key < 256; ++key) {
            if (display.keys[key] != 0 && seen[key] == 0)
                std::printf("key 0x%02X\n", key);
            seen[key] = display.keys[key];
        }
        std::fflush(stdout);
    }
    std::printf("quit %d\n", display.quitRequested);
    display.Close();
    return 0;
}

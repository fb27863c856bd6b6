// Runs the start-up dialog on the SDL backend with the settings the run gives it, then prints
// what it decided, one line on stdout:
//   go <1|0> exit <exitRequested> bits <bitsPerPixel> raytracer <raytracerResolution>
// Ends with 0 on every path, as the game does.

#include <cstdio>

#include "display/display.h"
#include "platform/windows.h"

int main() {
    TDisplay display(320, 240);
    display.windowedAllowed = 0;
    display.fullScreen = 1;
    display.mmxAvailable = 0;
    display.mmxEnabled = 1;
    display.raytracerEnabled = 0;
    display.raytracerDefault = 1;
    display.raytracerResolution = 1;
    // The run shows the dialog with font smoothing off.
    std::uint32_t smoothing = 1;
    GetFontSmoothing(&smoothing);
    SetFontSmoothing(0);

    const int go = display.RunSetupDialog();

    SetFontSmoothing(smoothing);
    std::printf("go %d exit %d bits %d raytracer %d\n", go, display.exitRequested,
                display.bitsPerPixel, display.raytracerResolution);
    return 0;
}

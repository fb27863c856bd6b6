#pragma once
// Which SDL renderer a window gets. A GPU-backed one where the machine has a GPU; SDL's own
// software renderer where OpenGL could only be a software rasteriser, which would cost far
// more memory and time than drawing in software. SDL_RENDER_DRIVER, when set, decides.

#include "platform/sdl/sdl_backend.h"

// What tells whether OpenGL would run on a GPU, read without loading any OpenGL driver.
struct GlEvidence {
    bool softwareForced;  // Mesa told to rasterise in software (LIBGL_ALWAYS_SOFTWARE, ...)
    bool gpuDevice;       // a GPU's device node exists
    bool directRendering; // the display server lets this process render directly (X: DRI)
};
GlEvidence ReadGlEvidence(SDL_Window* window);
bool OpenGlIsSoftwareOnly(const GlEvidence& evidence);

// Makes the renderer for `window`; with `vsync`, presents wait for the blank where the
// renderer can. Null when no renderer can be made.
SdlRendererPtr SdlCreateRenderer(SDL_Window* window, bool vsync);

#pragma once
// The title's moving light: rays from a light point to every border pixel of a rectangle, each
// channel along a ray brightened by the light gathered from the light point up to that pixel.
// Source and destination are distinct frames of 320 words per row (0x00RRGGBB); every
// destination pixel is computed from the source alone.

#include <cstdint>

// How CastAllRays steps its rays; every walker leaves the same frame. SixteenLanes walks sixteen
// rays at once (on x86-64 processors with AVX-512), EightLanes eight (with AVX2), Portable runs
// on every processor; a walker the processor cannot run gives way to the next one down.
// Fastest is the first of them the processor runs.
enum class TRayWalker { Fastest, SixteenLanes, EightLanes, Portable };

class TLightRays {
  public:
    int32_t maxSteps; // the most pixels one ray visits
    int32_t left;     // first column of the ray rectangle
    int32_t top;      // first row of the ray rectangle
    int32_t right;    // the column just past the rectangle
    int32_t bottom;   // the row just past the rectangle

    // A 320 × 240 rectangle at the origin, rays of at most 1000 pixels.
    TLightRays();

    // Walks one ray from the light point to the end point, the light point first. Writes the
    // blue, green and red bytes of every pixel it visits; the fourth byte is never changed.
    // The walk only ever touches pixels inside the rectangle clipped to the 320 × 240 frame:
    // with the light point outside it nothing is drawn, and a ray that would leave it stops
    // at its edge. Rays that stay inside are drawn exactly as unguarded ones would be.
    void CastRay(const uint32_t* source, uint32_t* dest, int32_t lightX, int32_t lightY,
                 int32_t endX, int32_t endY);

    // Casts a ray to every border pixel: top and bottom row column by column, then the left
    // and right column row by row. Later rays overwrite earlier ones where they cross, so the
    // four corners are reached twice.
    void CastAllRays(const uint32_t* source, uint32_t* dest, int32_t lightX, int32_t lightY,
                     TRayWalker walker = TRayWalker::Fastest);
};

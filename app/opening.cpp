#include <cmath>

#include "app/run.h"

TTitleReport titleReport = {};

void TitleLightPoint(std::int32_t t1, std::int32_t t2, std::int32_t* lightX, std::int32_t* lightY) {
    constexpr double kRadiansPerStep = 0.0245436875; // a shade below 2π/256
    *lightX = static_cast<std::int32_t>((std::sin(t1 * kRadiansPerStep) + 1.0) * 160.0);
    *lightY = static_cast<std::int32_t>((std::cos(t2 * kRadiansPerStep) + 1.0) * 120.0);
    // The cosine reaches exactly 1 at t2 = 0 (the first few milliseconds of the phase), which
    // would put the light on row 240, outside the frame.
    if (*lightY > 239)
        *lightY = 239;
}

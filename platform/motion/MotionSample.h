#pragma once

namespace velmora {

// One accelerometer reading in multiples of the earth's gravity (g), in the computer's
// own axes: x across the keyboard, y from front to back, z up through it.
struct MotionSample
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace velmora

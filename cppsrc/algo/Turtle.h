// Direction codes and the 256-direction digital walker.
//
// A direction code is one unsigned byte, 256 codes per full turn: 0 along +x,
// 64 along -y, 128 along -x, 192 along +y (image coordinates). The walker
// turns a sequence of codes into a pixel path, one pixel per step, and splits
// each position between two candidate pixels with weights summing to 255.
#pragma once

#include <cstdint>

#include "algo/Point.h"

namespace osk {

// The code a walker should follow to move along (x, y). The x component is
// first scaled by a correction factor that compensates for the walker's
// axis-biased steps. A vector with a non-finite component gives code 0.
uint8_t calcDir(double x, double y);
inline uint8_t calcDir(const Vector2d& v) { return calcDir(v.x, v.y); }
template <typename T>
uint8_t calcDir(const Point<T>& v) {
    return calcDir(static_cast<double>(v.x), static_cast<double>(v.y));
}
template <typename T>
uint8_t calcDir(const Point<T>& from, const Point<T>& to) {
    return calcDir(to - from);
}

// Entry i of the correction table (i = round(100 * atan(y / x)) + 156).
float directionCorrection(int index);
constexpr int directionCorrectionSize = 314;

struct Turtle {
    int x = 0;
    int y = 0;
    int acc = 0;  // angular remainder carried between steps
    uint8_t primaryWeight = 255;
    uint8_t secondaryWeight = 0;
    Point<int> primary;
    Point<int> secondary;
    uint8_t sum = 0;  // acc + direction of the last step, as a byte
    int frac = 0;     // acc modulo 64 of the last step
    uint8_t direction = 0;

    Turtle() = default;
    explicit Turtle(const Point<int>& start, uint8_t dir = 0)
        : x(start.x), y(start.y), primary(start), secondary(start), direction(dir) {}

    // Moves one pixel along `direction`.
    void step();

    Point<int> position() const { return Point<int>(x, y); }
    // Weighted mean of the two candidate pixels.
    Point<double> getFloatPos() const;
    // Inclusive rectangle spanned by the two candidate pixels.
    Rect<int> bounds() const;
};

}  // namespace osk

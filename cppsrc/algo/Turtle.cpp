/*
 * Turns a vector into a direction byte and walks a pixel path along such bytes. calcDir scales x
 * by a table entry picked from the vector's angle before mapping atan2 onto a byte. Turtle::step
 * adds its fixed direction to the carry acc, moves one pixel along the axis nearest that sum, and
 * keeps the rest of the turn in acc. Each step also records a neighbouring candidate pixel and two
 * weights, which getFloatPos blends and bounds spans.
 */
#include "algo/Turtle.h"

#include <algorithm>
#include <cmath>

namespace osk {

namespace {

// Scale for the x component by the angle of the vector, in steps of 0.01 rad
// from -1.56 (index 0) through 0 (index 156) to +1.57 (index 313).
constexpr float correctionTable[directionCorrectionSize] = {
    1.463f, 1.497f, 1.498f, 1.492f, 1.482f, 1.472f, 1.461f, 1.452f,
    1.440f, 1.430f, 1.419f, 1.408f, 1.398f, 1.389f, 1.379f, 1.369f,
    1.360f, 1.352f, 1.343f, 1.334f, 1.325f, 1.317f, 1.309f, 1.300f,
    1.292f, 1.285f, 1.277f, 1.270f, 1.262f, 1.255f, 1.249f, 1.241f,
    1.235f, 1.228f, 1.221f, 1.215f, 1.208f, 1.202f, 1.196f, 1.190f,
    1.184f, 1.178f, 1.172f, 1.166f, 1.161f, 1.155f, 1.149f, 1.144f,
    1.138f, 1.133f, 1.128f, 1.123f, 1.117f, 1.112f, 1.107f, 1.102f,
    1.097f, 1.092f, 1.087f, 1.083f, 1.078f, 1.073f, 1.068f, 1.063f,
    1.059f, 1.054f, 1.050f, 1.045f, 1.041f, 1.036f, 1.032f, 1.027f,
    1.023f, 1.018f, 1.014f, 1.009f, 1.005f, 1.001f, 0.999f, 0.995f,
    0.991f, 0.986f, 0.982f, 0.978f, 0.974f, 0.970f, 0.965f, 0.962f,
    0.957f, 0.953f, 0.949f, 0.945f, 0.941f, 0.937f, 0.933f, 0.928f,
    0.925f, 0.920f, 0.916f, 0.912f, 0.908f, 0.904f, 0.900f, 0.896f,
    0.892f, 0.888f, 0.884f, 0.880f, 0.875f, 0.871f, 0.867f, 0.863f,
    0.859f, 0.855f, 0.851f, 0.846f, 0.842f, 0.838f, 0.834f, 0.829f,
    0.825f, 0.821f, 0.817f, 0.813f, 0.808f, 0.804f, 0.799f, 0.795f,
    0.791f, 0.786f, 0.782f, 0.777f, 0.773f, 0.769f, 0.764f, 0.759f,
    0.755f, 0.750f, 0.746f, 0.741f, 0.737f, 0.732f, 0.728f, 0.723f,
    0.719f, 0.715f, 0.711f, 0.707f, 0.704f, 0.701f, 0.699f, 0.699f,
    0.701f, 0.709f, 0.730f, 0.809f, 1.000f, 0.853f, 0.741f, 0.712f,
    0.702f, 0.699f, 0.700f, 0.701f, 0.704f, 0.707f, 0.711f, 0.715f,
    0.719f, 0.723f, 0.728f, 0.732f, 0.736f, 0.740f, 0.745f, 0.750f,
    0.754f, 0.758f, 0.763f, 0.768f, 0.772f, 0.777f, 0.781f, 0.786f,
    0.790f, 0.795f, 0.799f, 0.803f, 0.808f, 0.812f, 0.816f, 0.821f,
    0.825f, 0.829f, 0.833f, 0.837f, 0.841f, 0.846f, 0.850f, 0.854f,
    0.858f, 0.863f, 0.867f, 0.871f, 0.875f, 0.879f, 0.883f, 0.887f,
    0.891f, 0.895f, 0.899f, 0.903f, 0.908f, 0.912f, 0.916f, 0.920f,
    0.924f, 0.928f, 0.932f, 0.936f, 0.940f, 0.944f, 0.948f, 0.953f,
    0.957f, 0.961f, 0.965f, 0.969f, 0.973f, 0.978f, 0.982f, 0.986f,
    0.990f, 0.994f, 0.998f, 1.000f, 1.004f, 1.009f, 1.013f, 1.018f,
    1.022f, 1.026f, 1.031f, 1.035f, 1.040f, 1.045f, 1.049f, 1.054f,
    1.058f, 1.063f, 1.067f, 1.072f, 1.077f, 1.082f, 1.086f, 1.091f,
    1.096f, 1.101f, 1.107f, 1.111f, 1.117f, 1.122f, 1.127f, 1.132f,
    1.138f, 1.143f, 1.149f, 1.154f, 1.160f, 1.165f, 1.171f, 1.177f,
    1.183f, 1.189f, 1.195f, 1.201f, 1.208f, 1.214f, 1.220f, 1.227f,
    1.234f, 1.241f, 1.247f, 1.255f, 1.262f, 1.269f, 1.277f, 1.284f,
    1.292f, 1.300f, 1.307f, 1.316f, 1.324f, 1.333f, 1.341f, 1.350f,
    1.359f, 1.369f, 1.378f, 1.388f, 1.398f, 1.407f, 1.417f, 1.428f,
    1.439f, 1.450f, 1.460f, 1.472f, 1.482f, 1.491f, 1.499f, 1.502f,
    1.480f, 0.839f,
};

// Keeps acc small on very long walks. Only acc modulo 256 matters for the
// moves and weights, so dropping whole turns changes nothing else.
constexpr int accLimit = 1 << 30;

}  // namespace

// Out-of-range indexes are clamped, so they read the first or last entry.
float directionCorrection(int index) { return correctionTable[std::clamp(index, 0, directionCorrectionSize - 1)]; }

uint8_t calcDir(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0;
    // For x = 0 the ratio y / x is undefined, and scaling 0 changes nothing, so the lookup is
    // skipped.
    if (x != 0.0) {
        // atan lies in (-pi/2, pi/2), so the index falls in -1..313 and the clamp absorbs -1.
        // Example: y = x gives 100 * 0.785, which rounds to 79, so the index is 235.
        const int index = roundToInt(100.0 * std::atan(y / x)) + 156;
        x *= directionCorrection(index);
    }
    const double a = (std::atan2(-y, x) + M_PI) / (2.0 * M_PI) * 255.0;
    // The byte cast wraps negatives modulo 256. Example: x = 0, y = -1 gives atan2(1, 0) = pi/2
    // and a = 0.75 * 255 = 191.25, which rounds to 191, so the code is 63.
    return static_cast<uint8_t>(roundToInt(a) - 128);
}

void Turtle::step() {
    const uint8_t s = static_cast<uint8_t>(acc + direction);
    sum = s;
    int base;
    // Codes 32..95 move -y, 96..159 move -x, 160..223 move +y, and the rest move +x. base is the
    // code of that axis, and secondary is the pixel beside the new one, on the side that s leans
    // from base. Example: acc 0 and direction 70 give s = 70, y decreases, secondary lands at x -
    // 1, and acc becomes 6.
    if (s >= 32 && s <= 95) {
        base = 64;
        y -= 1;
        secondary = Point<int>(s > 63 ? x - 1 : x + 1, y);
    } else if (s >= 96 && s <= 159) {
        base = 128;
        x -= 1;
        secondary = Point<int>(x, s <= 127 ? y - 1 : y + 1);
    } else if (s >= 160 && s <= 223) {
        base = 192;
        y += 1;
        secondary = Point<int>(s > 191 ? x + 1 : x - 1, y);
    } else {
        base = 0;
        x += 1;
        secondary = Point<int>(x, s <= 223 ? y - 1 : y + 1);
    }
    acc = acc + direction - base;
    if (acc > accLimit || acc < -accLimit) acc %= 256;
    frac = acc % 64;
    // 4 * frac spreads 0..63 over 0..252, and the pair always sums to 255, with the larger weight
    // going to primary. Example: acc 6 gives w = 24, so the weights are 231 and 24.
    const uint8_t w = static_cast<uint8_t>(4 * frac);
    const uint8_t wOther = static_cast<uint8_t>(255 - w);
    primaryWeight = std::max(w, wOther);
    secondaryWeight = std::min(w, wOther);
    primary = Point<int>(x, y);
}

Point<double> Turtle::getFloatPos() const {
    // The weights sum to 255, so this is a weighted mean. A fresh Turtle puts all 255 on its
    // start, so it returns the start.
    return Point<double>((primaryWeight * static_cast<double>(primary.x) + secondaryWeight * static_cast<double>(secondary.x)) / 255.0,
                         (primaryWeight * static_cast<double>(primary.y) + secondaryWeight * static_cast<double>(secondary.y)) / 255.0);
}

Rect<int> Turtle::bounds() const {
    Rect<int> r(Rect<int>::Empty);
    r.update(primary, secondary);
    return r;
}

}  // namespace osk

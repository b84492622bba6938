// Small value types passed between the paint engine, its path sampler and the
// stroke renderers, and the application-wide painting settings they all read.
#pragma once

#include <cstdint>

namespace osk {

// Mean colour of one half of a stroke path. The bytes keep the bit positions
// they were sampled from: c2 is bits 16-23, c1 bits 8-15, c0 bits 0-7.
struct StrokeColor {
    unsigned char c2 = 0;
    unsigned char c1 = 0;
    unsigned char c0 = 0;

    // The opaque pixel word with each byte back at its own bit position.
    uint32_t opaqueWord() const {
        return 0xFF000000u | static_cast<uint32_t>(c2) << 16 | static_cast<uint32_t>(c1) << 8 | c0;
    }
};

// Per-stroke values handed to the renderers.
struct StrokeData {
    StrokeColor startColor;  // first half of the sampled path
    StrokeColor endColor;    // second half of the sampled path
    float pressure = 1.0f;
    float halfPressure = 0.5f;  // pressure * 0.5

    // Opaque word of the per-byte truncated means of the two colours.
    uint32_t avgColor() const;
};

// How a stroke curve is represented: four cubic Bezier control points, or a
// polyline of any length through which a spline is laid.
enum class CurveType { Bezier = 0, Spline = 1 };

// The same choice as seen by a renderer; the engine passes the curve type on.
enum class DrawMode { Bezier = 0, Spline = 1 };

inline DrawMode toDrawMode(CurveType type) {
    return type == CurveType::Bezier ? DrawMode::Bezier : DrawMode::Spline;
}

// The painting settings owned by the application; engines and renderers only
// read them, so a change is seen by the next stroke.
struct ApplySettings {
    int areaSize = 50;                // area a stroke covers; 50 is the normal size
    int density = 50;                 // strokes per application
    float scale = 1.0f;               // multiplies coordinates, widths, lengths, densities
    double colorMix = 1.0;            // share of the photograph's colour, 0..1
    uint32_t solidColor = 0xFF000000; // colour mixed in where colorMix < 1
    double freehandRedux = 5.0;       // reduction tolerance of free-hand curves
    bool freehandSmooth = true;       // smoothing of free-hand curves
};

}  // namespace osk

// The four painting tools: Auto and Pattern paint at every event of a gesture, Band
// and FreeHand paint once from the gesture's path and preview it while dragging.
#pragma once

#include "domain/paintingToolsBase.h"

namespace osk {
namespace PaintTools {

// Automatic strokes around the pointer, following the photograph.
class Auto : public OnePoint {
public:
    using OnePoint::OnePoint;
    Type type() const override { return AutoType; }
    void paint(const Point<int>& point, float pressure, Rect<int>& rect) override;
};

// A stamp of the current pattern at the pointer.
class Pattern : public OnePoint {
public:
    using OnePoint::OnePoint;
    Type type() const override { return PatternType; }
    void paint(const Point<int>& point, float pressure, Rect<int>& rect) override;
};

// A band of strokes along the Bezier curve given by four points of the gesture's path;
// the preview outlines the band.
class Band : public MultiplePoints {
public:
    using MultiplePoints::MultiplePoints;
    Type type() const override { return BandType; }
    void processMouseDown(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) override;
    void processMouseDrag(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) override;
    void processMouseUp(ModifiersFlags modifiers, Rect<int>& rect) override;

    static constexpr float outlineWidth = 3.5f;

private:
    Rect<int> lastPreview{Rect<int>::Empty};
};

// One stroke along the gesture's path (with Shift, along the straight line from its
// first to its last point); the preview paints that stroke into the display image.
class FreeHand : public MultiplePoints {
public:
    using MultiplePoints::MultiplePoints;
    Type type() const override { return FreeHandType; }
    void processMouseDown(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) override;
    void processMouseDrag(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) override;
    void processMouseUp(ModifiersFlags modifiers, Rect<int>& rect) override;

    // The points the stroke follows: the first and last of the path when straight,
    // otherwise every point.
    PointsSequence<int> pointRedux(bool straight) const;

private:
    Rect<int> lastPreview{Rect<int>::Empty};
};

}  // namespace PaintTools
}  // namespace osk

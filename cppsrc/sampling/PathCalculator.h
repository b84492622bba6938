// Stroke paths: the pixels a stroke covers, the real positions of its walk and
// the direction codes that produced them.
//
// A path is walked pixel by pixel with the direction walker (Turtle), either
// along a curve given by a gesture (Bezier control points or a free-hand
// polyline) or, for automatic strokes, along the direction field of the
// photograph's feature map.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "algo/Bezier.h"
#include "algo/PointsSequence.h"
#include "algo/Random.h"
#include "algo/Spline.h"
#include "image/ImageRGBA.h"
#include "rendering/StrokeData.h"

namespace osk {

// Indices 0, round((n - 1) / 3), round((2n - 2) / 3) and n - 1 of a sequence
// of n points; empty for an empty sequence.
template <typename T>
PointsSequence<T> takeFourPoints(const PointsSequence<T>& sequence) {
    PointsSequence<T> four;
    const std::size_t n = sequence.size();
    if (n == 0) return four;
    const double last = static_cast<double>(n - 1);
    four.add(sequence[0]);
    four.add(sequence[static_cast<std::size_t>(roundToInt(last / 3.0))]);
    four.add(sequence[static_cast<std::size_t>(roundToInt(2.0 * last / 3.0))]);
    four.add(sequence[n - 1]);
    return four;
}

// Douglas-Peucker simplification: keeps both end points and every point that
// lies at least `tolerance` from the chord of its range. Where a range's two
// ends coincide (a closed loop) the distance is measured from that point, so
// a loop keeps its shape instead of collapsing onto its ends. Points with a
// coordinate that is not finite or does not fit a pixel coordinate are left
// out. A tolerance that is not positive keeps every point. The work is
// bounded: on a path that would take time growing with the square of its
// length (a long zigzag), the stretches left when the budget runs out keep all
// their points.
std::shared_ptr<PointsSequence<int>> reduce_points(const std::vector<Point<double>>& sequence, double tolerance);

template <typename T>
std::shared_ptr<PointsSequence<int>> reduce_points(const PointsSequence<T>& sequence, double tolerance) {
    std::vector<Point<double>> converted;
    converted.reserve(sequence.size());
    for (const auto& p : sequence) converted.push_back(Point<double>(p));
    return reduce_points(converted, tolerance);
}

// The direction taken every 20 steps of a field walk: the field's code e
// (turned round when the walk runs in reverse) replaces the walker's
// direction w, and a code nearly opposite to w (124..132 apart as plain
// numbers) is turned round so the walk does not double back.
uint8_t updateDirection(uint8_t w, uint8_t e, bool reverse);

// Curve-driven paths.
class PathCalculator {
public:
    // Longest walk, in steps; a longer curve or field walk is refused.
    static constexpr std::size_t maxSteps = std::size_t(1) << 20;
    // Largest coordinate a curve may have; curves beyond are refused.
    static constexpr double maxCoordinate = double(1 << 24);

    explicit PathCalculator(PointsSequence<int>& points);
    // The calculator is bound to its owner's points.
    PathCalculator(const PathCalculator&) = delete;
    PathCalculator& operator=(const PathCalculator&) = delete;

    // Clears points, path and codes; lastPoint becomes (-1, -1).
    void reset();
    // Appends one code per unit of city-block distance from lastPoint to p,
    // all pointing from lastPoint to p; then lastPoint = p.
    void addPoint(const Point<int>& p);
    // Adds pixel (x, y) with real position (fx, fy) unless the pixel is one of
    // the last four added.
    void addPointInternal(int x, int y, double fx, double fy);

    // Resets, then turns the curve into codes: Bezier control points (exactly
    // four) subdivided to depth 5, or a spline through the points sampled
    // every 5 pixels (more than one point). A curve with a coordinate that is
    // not finite or lies beyond maxCoordinate gives no codes.
    template <typename T>
    void calcCurve(const PointsSequence<T>& curve, CurveType curveType);

    // Walks the codes from start, recording pixels and real positions.
    // False without codes, or when the walk covers a single pixel.
    bool calcLinePointsWithDirs(const Point<int>& start);

    // Four points: Bezier control points; any other count: a spline.
    template <typename T>
    bool calculateBezier(const PointsSequence<T>& curve);

    // Bezier: four points of the real path; Spline: the real path reduced
    // with tolerance. Both in integers.
    std::shared_ptr<PointsSequence<int>> getCurve(CurveType curveType, double tolerance) const;

    uint8_t defaultDirection = 128;
    uint8_t firstDirection = 0;
    PointsSequence<int>& points;
    std::vector<uint8_t> directions;
    PointsSequence<float> path;
    Point<int> lastPoint{-1, -1};

protected:
    template <typename T>
    static bool isWalkable(const PointsSequence<T>& curve);
    template <typename T>
    static Point<int> toPixel(const Point<T>& p) { return Point<int>(p); }

    // Set when a curve asked for more than maxSteps codes; further points are
    // ignored until the next reset.
    bool tooLong = false;
};

// Adds the walk along the direction field of a feature map. A map pixel holds
// a direction code in bits 24-31, valid when bits 0-6 are not all zero.
class PathCalculatorF : public PathCalculator {
public:
    PathCalculatorF(PointsSequence<int>& points, const ImageRGBA& featureMap);

    // Lays an automatic path of `length` steps from start. Strokes longer than
    // 29 steps follow one cubic Bezier fitted through four samples of the
    // field walk; shorter ones follow the raw walk. The walk runs in reverse
    // for about half the strokes (one draw per call, even when it fails).
    // False when start lies outside the map or length exceeds maxSteps.
    bool calculateAuto(const Point<int>& start, int length, uint8_t defaultDirection);

    // The smoothed walk: samples the field walk and turns four of its
    // positions into Bezier codes (calcCurve).
    void preCalcLinePoints(const Point<int>& start, bool reverse);
    // The raw walk: records pixels while following the field.
    void calcLinePointsWithDirmap(const Point<int>& start, bool reverse);

    // Placement hints of the style, kept with the path; they do not change it.
    void setPlacementHints(bool autoPlacement, uint8_t borderLimit);
    bool autoPlacement() const { return autoPlacement_; }
    uint8_t borderLimit() const { return borderLimit_; }

    int length = 0;

private:
    bool insideMap(int x, int y) const;
    // The code the field offers at (x, y), or defaultDirection where the map
    // pixel has none or (x, y) is outside the map.
    uint8_t fieldDirection(int x, int y) const;

    RandomInt random{0, 100};
    const ImageRGBA& featureMap;
    PointsSequence<double> walk;  // reused buffer of the smoothed walk
    bool autoPlacement_ = false;
    uint8_t borderLimit_ = 0;
};

template <typename T>
bool PathCalculator::isWalkable(const PointsSequence<T>& curve) {
    for (const auto& p : curve) {
        const double x = static_cast<double>(p.x), y = static_cast<double>(p.y);
        if (!(std::abs(x) <= maxCoordinate) || !(std::abs(y) <= maxCoordinate)) return false;
    }
    return true;
}

template <typename T>
void PathCalculator::calcCurve(const PointsSequence<T>& curve, CurveType curveType) {
    reset();
    if (!isWalkable(curve)) return;
    auto sink = [this](const Point<T>& p) { addPoint(toPixel(p)); };
    if (curveType == CurveType::Bezier) {
        if (curve.size() != 4) return;
        renderCurve(BezierCalculator<T, decltype(sink)>(curve[0], curve[1], curve[2], curve[3], 5, sink));
    } else if (curve.size() > 1) {
        renderCurve(SplineCalculator<T, decltype(sink)>(curve, 5.0, sink));
    }
}

template <typename T>
bool PathCalculator::calculateBezier(const PointsSequence<T>& curve) {
    if (curve.empty()) {
        reset();
        return false;
    }
    calcCurve(curve, curve.size() == 4 ? CurveType::Bezier : CurveType::Spline);
    if (directions.empty()) return false;  // also covers curves refused by calcCurve
    return calcLinePointsWithDirs(toPixel(curve[0]));
}

}  // namespace osk

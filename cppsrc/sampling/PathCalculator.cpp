/*
 * Reduces real-valued paths to integer points and turns gestures or feature-map walks into pixel
 * paths. A curve becomes direction codes through addPoint. calcLinePointsWithDirs replays those
 * codes with a Turtle and fills points (pixels) and path (real positions) side by side, and
 * getCurve derives the output curve from path. Automatic strokes sample the field with a Turtle:
 * long ones go through four Bezier control points back into codes, short ones record pixels
 * directly. Points, path and codes accumulate, so reset must come before each new path.
 */
#include "sampling/PathCalculator.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "algo/Line.h"
#include "algo/Turtle.h"

namespace osk {

namespace {

// Coordinates beyond this cannot be stored as pixels.
constexpr double largestPixelCoordinate = double(1 << 30);

bool usablePoint(const Point<double>& p) {
    // NaN fails both comparisons and infinities exceed the bound, so neither is kept.
    return std::abs(p.x) <= largestPixelCoordinate && std::abs(p.y) <= largestPixelCoordinate;
}

// Distance of p from the chord a-b; from a itself when the chord has no
// direction.
double chordDistance(const Point<double>& p, const Point<double>& a, const Point<double>& b) {
    if (a.x == b.x && a.y == b.y) return std::hypot(p.x - a.x, p.y - a.y);
    return Line(a, b).orthogonalDistance(p);
}

// Records the walker's current position: its secondary, then its primary pixel.
void recordPosition(PathCalculator& calculator, const Turtle& walker) {
    const Point<double> pos = walker.getFloatPos();
    // Both pixels share one real position; either is dropped when it repeats one of the last four
    // pixels.
    calculator.addPointInternal(walker.secondary.x, walker.secondary.y, pos.x, pos.y);
    calculator.addPointInternal(walker.primary.x, walker.primary.y, pos.x, pos.y);
}

}  // namespace

std::shared_ptr<PointsSequence<int>> reduce_points(const std::vector<Point<double>>& sequence, double tolerance) {
    std::vector<Point<double>> pts;
    pts.reserve(sequence.size());
    for (const auto& p : sequence)
        if (usablePoint(p)) pts.push_back(p);

    auto reduced = std::make_shared<PointsSequence<int>>();
    // A single usable point is added twice, as front and as back.
    if (pts.empty()) return reduced;

    // Ranges still to split, worked from a stack: a recursion would follow the
    // path's length on a spiral.
    std::vector<char> keep(pts.size(), 0);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    ranges.emplace_back(0, pts.size() - 1);
    // Splitting near a range's end again and again (a long zigzag) makes the
    // work grow with the square of the length. Past a budget well above what
    // a smooth path needs, the remaining ranges keep all their points.
    std::size_t budget = std::max<std::size_t>(std::size_t(1) << 24, 32 * pts.size());
    while (!ranges.empty()) {
        const auto [a, b] = ranges.back();
        ranges.pop_back();
        if (b - a < 2) continue;  // no inner point
        // A range longer than the budget left keeps every inner point without being scanned.
        if (b - a > budget) {
            std::fill(keep.begin() + static_cast<std::ptrdiff_t>(a) + 1, keep.begin() + static_cast<std::ptrdiff_t>(b), 1);
            continue;
        }
        budget -= b - a;
        // This starting distance is 0, so only a point strictly off the chord is found. When all
        // inner points lie on the chord, the midpoint is used.
        double farthest = chordDistance(pts[a], pts[a], pts[b]);
        std::size_t index = a;
        bool found = false;
        for (std::size_t i = a; i < b; ++i) {
            const double d = chordDistance(pts[i], pts[a], pts[b]);
            if (d > farthest) {
                farthest = d;
                index = i;
                found = true;
            }
        }
        if (!found) index = a + (b - a) / 2;
        // With tolerance 2 and farthest 1.5 the range is dropped. A tolerance that is not positive
        // never drops a range, so every midpoint gets kept.
        if (!(tolerance <= farthest) && tolerance > 0.0) continue;
        if (index <= a || index >= b) continue;
        keep[index] = 1;
        ranges.emplace_back(index, b);
        // Pushed last, so the left part is split first; the keep flags do not depend on this
        // order.
        ranges.emplace_back(a, index);
    }

    // Both ends are added whatever keep holds for them.
    reduced->add(pts.front());
    for (std::size_t i = 1; i + 1 < pts.size(); ++i)
        if (keep[i]) reduced->add(pts[i]);
    reduced->add(pts.back());
    return reduced;
}

uint8_t updateDirection(uint8_t w, uint8_t e, bool reverse) {
    // Codes wrap at 256, so subtracting 128 turns a code round: 200 becomes 72. With w = 0 and e =
    // 130 the difference is 130, so e becomes 2.
    if (reverse) e = static_cast<uint8_t>(e - 128);
    const int difference = std::abs(static_cast<int>(w) - static_cast<int>(e));
    if (difference >= 124 && difference <= 132) e = static_cast<uint8_t>(e - 128);
    return e;
}

PathCalculator::PathCalculator(PointsSequence<int>& points) : points(points) {}

void PathCalculator::reset() {
    points.clear();
    path.clear();
    directions.clear();
    lastPoint = Point<int>(-1, -1);
    tooLong = false;
}

void PathCalculator::addPoint(const Point<int>& p) {
    if (tooLong) return;
    if (lastPoint != Point<int>(-1, -1)) {
        // Computed in 64 bits so that distant int points cannot overflow. From (0,0) to (3,-2), k
        // = 5, which gives five copies of calcDir((0,0),(3,-2)).
        const long long k = std::llabs(static_cast<long long>(p.x) - lastPoint.x) +
                            std::llabs(static_cast<long long>(p.y) - lastPoint.y);
        if (k > 0) {
            // The limit counts every code of the curve so far, not just this segment.
            if (directions.size() + static_cast<std::size_t>(k) > maxSteps) {
                // Refuse the whole curve rather than paint a truncated stroke.
                directions.clear();
                tooLong = true;
                return;
            }
            directions.insert(directions.end(), static_cast<std::size_t>(k), calcDir(lastPoint, p));
        }
    }
    lastPoint = p;
}

void PathCalculator::addPointInternal(int x, int y, double fx, double fy) {
    const std::size_t n = points.size();
    // Only the last four pixels are checked, so a path that crosses itself later holds the same
    // pixel twice. Here points and path grow together.
    const std::size_t from = n > 4 ? n - 4 : 0;
    for (std::size_t i = from; i < n; ++i)
        if (points[i].x == x && points[i].y == y) return;
    points.points.emplace_back(x, y);
    path.points.emplace_back(static_cast<float>(fx), static_cast<float>(fy));
}

bool PathCalculator::calcLinePointsWithDirs(const Point<int>& start) {
    if (directions.empty()) return false;
    firstDirection = directions[0];
    Turtle walker(start, 0);
    for (const uint8_t code : directions) {
        // Recorded before each step: n codes record n positions, and the position after the last
        // step is never recorded.
        recordPosition(*this, walker);
        walker.direction = code;
        walker.step();
    }
    return points.size() > 1;
}

std::shared_ptr<PointsSequence<int>> PathCalculator::getCurve(CurveType curveType, double tolerance) const {
    // The four points lie at about thirds of the real path and are converted to int.
    if (curveType == CurveType::Bezier) return std::make_shared<PointsSequence<int>>(takeFourPoints(path));
    return reduce_points(path, tolerance);
}

PathCalculatorF::PathCalculatorF(PointsSequence<int>& points, const ImageRGBA& featureMap)
    : PathCalculator(points), featureMap(featureMap) {}

void PathCalculatorF::setPlacementHints(bool autoPlacement, uint8_t borderLimit) {
    autoPlacement_ = autoPlacement;
    borderLimit_ = borderLimit;
}

bool PathCalculatorF::insideMap(int x, int y) const {
    return featureMap.isValid() && x >= 0 && y >= 0 && x < static_cast<int>(featureMap.width) &&
           y < static_cast<int>(featureMap.height);
}

uint8_t PathCalculatorF::fieldDirection(int x, int y) const {
    if (!insideMap(x, y)) return defaultDirection;
    const uint32_t m = featureMap.at(x, y);
    // A map pixel with bits 0-6 all zero has no direction; 0x40000001 gives code 64.
    return (m & 0x7Fu) != 0 ? static_cast<uint8_t>(m >> 24) : defaultDirection;
}

bool PathCalculatorF::calculateAuto(const Point<int>& start, int length, uint8_t defaultDirection) {
    this->length = length;
    this->defaultDirection = defaultDirection;
    reset();
    // Drawn before any check, so each call uses one value, even a call that returns false.
    const bool reverse = random() > 50;
    if (!insideMap(start.x, start.y)) return false;
    // A length of zero or less passes and returns true with an empty path.
    if (length > 0 && static_cast<std::size_t>(length) > maxSteps) return false;
    if (length > 29) {
        preCalcLinePoints(start, reverse);
        return calcLinePointsWithDirs(start);
    }
    calcLinePointsWithDirmap(start, reverse);
    return true;
}

void PathCalculatorF::calcLinePointsWithDirmap(const Point<int>& start, bool reverse) {
    Turtle walker(start, 0);
    bool first = true;
    for (int i = 0; i < length; ++i) {
        recordPosition(*this, walker);
        // The field is consulted on steps 0, 20, 40 ... only while inside the map; outside, the
        // walker keeps its direction. Step 0 always counts, because calculateAuto checked the
        // start.
        if (i % 20 == 0 && insideMap(walker.x, walker.y)) {
            walker.direction = updateDirection(walker.direction, fieldDirection(walker.x, walker.y), reverse);
            if (first) {
                firstDirection = walker.direction;
                first = false;
            }
        }
        walker.step();
    }
}

void PathCalculatorF::preCalcLinePoints(const Point<int>& start, bool reverse) {
    Turtle walker(start, 0);
    walk.clear();
    for (int i = 0; i < length; ++i) {
        walk.add(walker.getFloatPos());
        // Unlike the raw walk, this one also turns outside the map, to defaultDirection.
        if (i % 20 == 0) walker.direction = updateDirection(walker.direction, fieldDirection(walker.x, walker.y), reverse);
        walker.step();
    }
    // calcCurve resets the calculator, so the samples must live in walk rather than in points or
    // path.
    const PointsSequence<int> controlPoints(takeFourPoints(walk));
    calcCurve(controlPoints, CurveType::Bezier);
}

}  // namespace osk

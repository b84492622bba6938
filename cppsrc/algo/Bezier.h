// Cubic Bezier subdivision and the jittered parallel of a polyline.
#pragma once

#include <stdexcept>

#include "algo/PointsSequence.h"
#include "algo/Random.h"

namespace osk {

// Splits a cubic Bezier at t = 1/2 (de Casteljau) down to a fixed depth and
// hands the four control points of every final piece to the sink, in order:
// depth D gives 4 * 2^D points, joints repeated. Integer midpoints truncate
// toward zero; floating midpoints are exact.
template <typename T, typename Sink>
class BezierCalculator {
public:
    BezierCalculator(const Point<T>& p0, const Point<T>& p1, const Point<T>& p2, const Point<T>& p3, int maxDepth,
                     Sink sink)
        : control{p0, p1, p2, p3}, maxDepth(maxDepth), sink(sink) {}

    // Throws std::runtime_error when the sequence does not hold four points.
    BezierCalculator(const PointsSequence<T>& controlPoints, int maxDepth, Sink sink)
        : maxDepth(maxDepth), sink(sink) {
        if (controlPoints.size() != 4) throw std::runtime_error("A Bezier curve needs four control points");
        for (int i = 0; i < 4; ++i) control[i] = controlPoints[i];
    }

    void render() { subdivide(control[0], control[1], control[2], control[3], 0); }

private:
    static Point<T> mid(const Point<T>& a, const Point<T>& b) { return a + (b - a) / 2; }

    void subdivide(const Point<T>& a, const Point<T>& b, const Point<T>& c, const Point<T>& d, int depth) {
        if (depth >= maxDepth) {
            sink(a);
            sink(b);
            sink(c);
            sink(d);
            return;
        }
        const Point<T> ab = mid(a, b), bc = mid(b, c), cd = mid(c, d);
        const Point<T> abc = mid(ab, bc), bcd = mid(bc, cd);
        const Point<T> abcd = mid(abc, bcd);
        subdivide(a, ab, abc, abcd, depth + 1);
        subdivide(abcd, bcd, cd, d, depth + 1);
    }

    Point<T> control[4];
    int maxDepth;
    Sink sink;
};

template <typename T, typename Sink>
void renderCurve(BezierCalculator<T, Sink> calculator) {
    calculator.render();
}

// A copy of a polyline moved sideways along its normals by an offset, each
// coordinate jittered by up to half the amplitude either way. Used to lay the
// parallel threads of bristle strokes and the rows of a brush.
class ShiftBezier {
public:
    // The jitter generator is seeded from the clock.
    ShiftBezier(double amplitude, const PointsSequence<double>& polyline);
    // Seeded with seed instead (0 = from the clock), for repeatable jitter.
    ShiftBezier(double amplitude, const PointsSequence<double>& polyline, uint32_t seed);

    // One point per polyline point: the ends move along their segment's
    // normal, inner points along the mean normal of their two segments.
    // A single point moves along +y; an empty polyline gives an empty result.
    PointsSequence<double> operator()(double offset);

    // p moved by the jittered offset along angle; x and y get their own jitter.
    Point<double> rndPt(const Point<double>& p, double angle, double offset);

private:
    RandomFP<double> random;
    double amplitude;
    PointsSequence<double> polyline;
};

}  // namespace osk

/*
 * Builds a copy of a polyline moved sideways, with jitter, for ShiftBezier. operator() first finds
 * each segment's normal angle with segmentNormal. Each end point then uses its own segment's
 * normal, and each inner point uses the circular mean of the normals on either side. rndPt moves
 * every point by the offset plus a random amount drawn from the generator seeded in the
 * constructor. The two-argument constructor passes seed 0 to the three-argument one.
 */
#include "algo/Bezier.h"

#include <cmath>
#include <vector>

namespace osk {

namespace {

// Normal angle of the segment a -> b.
double segmentNormal(const Point<double>& a, const Point<double>& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double angle;
    // Vertical segments get ±π/2 directly, and a zero-length segment gets angle 0. That is why a
    // single point, paired with itself, moves along +y.
    if (dx == 0.0)
        angle = dy > 0.0 ? M_PI / 2 : (dy < 0.0 ? -M_PI / 2 : 0.0);
    else
        angle = std::atan2(dy, dx);
    // Adds a quarter turn to the segment's direction. For example, the segment (0,0)→(1,0) has
    // angle 0 and normal π/2, so its points move along +y.
    return angle + M_PI / 2;
}

}  // namespace

ShiftBezier::ShiftBezier(double amplitude, const PointsSequence<double>& polyline)
    : ShiftBezier(amplitude, polyline, 0) {}

ShiftBezier::ShiftBezier(double amplitude, const PointsSequence<double>& polyline, uint32_t seed)
    : amplitude(amplitude), polyline(polyline) {
    random.randomize(seed);
}

Point<double> ShiftBezier::rndPt(const Point<double>& p, double angle, double offset) {
    const double u1 = random();
    const double u2 = random();
    // The distance is base + amplitude·u. With u = 0 the point moves offset − amplitude/2, and
    // with u = 1 it moves offset + amplitude/2. For offset 3 and amplitude 2, the distance runs
    // from 2 to 4.
    const double base = offset - amplitude / 2;
    // x and y each take their own draw (u1, u2), so the moved point usually lies off the exact
    // normal line.
    return Point<double>(p.x + std::cos(angle) * (base + amplitude * u1), p.y + std::sin(angle) * (base + amplitude * u2));
}

PointsSequence<double> ShiftBezier::operator()(double offset) {
    PointsSequence<double> shifted;
    const std::size_t n = polyline.size();
    if (n == 0) return shifted;
    if (n == 1) {
        shifted.add(rndPt(polyline[0], segmentNormal(polyline[0], polyline[0]), offset));
        return shifted;
    }
    std::vector<double> normals(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) normals[i] = segmentNormal(polyline[i], polyline[i + 1]);

    shifted.points.reserve(n);
    shifted.add(rndPt(polyline[0], normals[0], offset));
    for (std::size_t j = 1; j + 1 < n; ++j) {
        // Averages the two unit vectors rather than the raw angles, so wrap-around does no harm.
        // For example, normals at 170° and −170° give 180°, where a plain average would give 0°.
        const double mean = std::atan2(0.5 * (std::sin(normals[j - 1]) + std::sin(normals[j])),
                                       0.5 * (std::cos(normals[j - 1]) + std::cos(normals[j])));
        shifted.add(rndPt(polyline[j], mean, offset));
    }
    // The last point has only one segment, so it uses that segment's normal, normals[n-2].
    shifted.add(rndPt(polyline[n - 1], normals[n - 2], offset));
    return shifted;
}

}  // namespace osk

/*
 * Builds smooth curves in two layers. A BSpline stores knots in arrays of fixed capacity,
 * prepare() turns them into second derivatives with one forward and one backward sweep, and get()
 * or get_stateful() evaluate the cubic between knots or extrapolate linearly outside them.
 * CalcCurvePoints::build measures cumulative chord length along the input points and feeds it,
 * with the x and the y coordinates, into two such splines. The required order is add_point, then
 * prepare, then get: each add_point discards the solved derivatives.
 */
#include "algo/Spline.h"

#include <cmath>
#include <stdexcept>

namespace osk {

BSpline::BSpline(std::size_t capacity) : xs(capacity), ys(capacity) {}

void BSpline::add_point(double x, double y) {
    // Once count reaches the capacity, further points are dropped silently.
    if (count >= xs.size()) return;
    xs[count] = x;
    ys[count] = y;
    ++count;
    // With the derivatives cleared, their size no longer matches count, so ready() throws until
    // prepare() runs again.
    secondDerivatives.clear();
}

void BSpline::prepare() {
    // The knots may have changed, so the remembered interval is no longer meaningful.
    cachedInterval = -1;
    if (count < 3) return;
    const std::size_t n = count;
    std::vector<double> y2(n, 0.0);
    std::vector<double> u(n, 0.0);
    // Forward sweep of the tridiagonal system. y2[0] and u[0] stay 0, which gives the natural
    // (zero) second derivative at the first knot.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double sig = (xs[i] - xs[i - 1]) / (xs[i + 1] - xs[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        const double slopeDiff = (ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) - (ys[i] - ys[i - 1]) / (xs[i] - xs[i - 1]);
        u[i] = (6.0 * slopeDiff / (xs[i + 1] - xs[i - 1]) - sig * u[i - 1]) / p;
    }
    y2[n - 1] = 0.0;
    // Back substitution from n-2 down to 0. At k = 0 both factors are zero, so y2[0] stays 0.
    for (std::size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
    secondDerivatives.swap(y2);
}

bool BSpline::ready() const {
    if (count < 3) return false;
    // The sizes match only after a prepare() that came after the last add_point().
    if (secondDerivatives.size() != count) throw std::runtime_error("BSpline: prepare() must follow add_point()");
    return true;
}

std::size_t BSpline::findInterval(double x) const {
    // Keeps xs[lo] <= x < xs[hi] and returns lo in 0..count-2. Example: xs = {0,1,2,3} and x = 1.5
    // give k = 1 (lo = 1), then k = 2 (hi = 2), so the result is 1.
    std::size_t lo = 0, hi = count - 1;
    while (hi - lo > 1) {
        const std::size_t k = (lo + hi) / 2;
        if (xs[k] > x)
            hi = k;
        else
            lo = k;
    }
    return lo;
}

// Derivative of the first cubic piece at xs[0], used as the slope for extrapolating below the
// first knot.
double BSpline::slopeAtFirst() const {
    const double h = xs[1] - xs[0];
    return (ys[1] - ys[0]) / h - h * (2.0 * secondDerivatives[0] + secondDerivatives[1]) / 6.0;
}

double BSpline::slopeAtLast() const {
    const std::size_t n = count;
    const double h = xs[n - 1] - xs[n - 2];
    return (ys[n - 1] - ys[n - 2]) / h + h * (secondDerivatives[n - 2] + 2.0 * secondDerivatives[n - 1]) / 6.0;
}

// a and b are weights that sum to 1. At x = xs[lo], a = 1 and b = 0, so the result is exactly
// ys[lo].
double BSpline::evaluate(double x, std::size_t lo) const {
    if (x < xs[0]) return ys[0] + slopeAtFirst() * (x - xs[0]);
    // x equal to the last knot takes this branch and returns ys[count-1] exactly.
    if (x >= xs[count - 1]) return ys[count - 1] + slopeAtLast() * (x - xs[count - 1]);
    const std::size_t hi = lo + 1;
    const double h = xs[hi] - xs[lo];
    const double a = (xs[hi] - x) / h;
    const double b = (x - xs[lo]) / h;
    return a * ys[lo] + b * ys[hi] +
           ((a * a * a - a) * secondDerivatives[lo] + (b * b * b - b) * secondDerivatives[hi]) * (h * h) / 6.0;
}

double BSpline::get(double x) const {
    if (!ready()) return 0.0;
    return evaluate(x, findInterval(x));
}

double BSpline::get_stateful(double x) {
    if (!ready()) return 0.0;
    const auto holds = [this, x](long i) {
        return i >= 0 && static_cast<std::size_t>(i) + 1 < count && xs[i] <= x && x < xs[i + 1];
    };
    // Tries the neighbouring intervals before falling back to bisection. For x outside the knots
    // no interval holds, so every such call bisects.
    if (!holds(cachedInterval)) {
        if (holds(cachedInterval + 1))
            ++cachedInterval;
        else if (holds(cachedInterval - 1))
            --cachedInterval;
        else
            cachedInterval = static_cast<long>(findInterval(x));
    }
    return evaluate(x, static_cast<std::size_t>(cachedInterval));
}

void CalcCurvePoints::build(const std::vector<Point<double>>& points) {
    inputCount = points.size();
    if (points.empty()) return;
    // first and last are still recorded for a non-finite input, but no knots are built.
    for (const auto& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) finite = false;
    first = points.front();
    last = points.back();
    if (!finite) return;

    std::vector<double> ts;
    knots.push_back(points.front());
    ts.push_back(0.0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Distance is measured from the last kept knot. For (0,0), (0,0), (3,4) the repeat gives t
        // = 0 and is skipped, and (3,4) gets t = 5.
        const double t = ts.back() + std::hypot(points[i].x - knots.back().x, points[i].y - knots.back().y);
        // Written as !(t > …) so that a NaN t is also skipped.
        if (!(t > ts.back())) continue;
        knots.push_back(points[i]);
        ts.push_back(t);
    }
    total = ts.back();
    // Finite coordinates can still sum to an infinite length.
    if (!std::isfinite(total)) {
        finite = false;
        return;
    }
    if (knots.size() == 2) {
        first = knots[0];
        last = knots[1];
    }
    // With a single knot (all points equal), sample() gets total = 0 and emits first and last,
    // which are the same point.
    if (knots.size() < 3) return;
    // The capacity is exactly the knot count, so no add_point below is dropped.
    xSpline = BSpline(knots.size());
    ySpline = BSpline(knots.size());
    for (std::size_t i = 0; i < knots.size(); ++i) {
        xSpline.add_point(ts[i], knots[i].x);
        ySpline.add_point(ts[i], knots[i].y);
    }
    xSpline.prepare();
    ySpline.prepare();
}

}  // namespace osk

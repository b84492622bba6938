// Natural cubic splines and dense sampling of smooth curves through points.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "algo/PointsSequence.h"

namespace osk {

// Natural cubic spline y(x) through points added in increasing x (zero second
// derivative at both ends). Call prepare() after the last add_point().
class BSpline {
public:
    explicit BSpline(std::size_t capacity);

    // Points beyond the capacity are ignored.
    void add_point(double x, double y);
    // Solves for the second derivatives; does nothing below three points.
    void prepare();

    // 0 below three points; outside the knots, linear extrapolation with the
    // end slope. Throws std::runtime_error when points were added after the
    // last prepare().
    double get(double x) const;
    // Same values; starts the interval search at the last interval used,
    // which makes increasing x cheap.
    double get_stateful(double x);

    std::size_t size() const { return count; }
    std::size_t capacity() const { return xs.size(); }

private:
    bool ready() const;
    // Index i of the interval [xs[i], xs[i + 1]] holding x, by bisection.
    std::size_t findInterval(double x) const;
    // Value at x: extrapolated outside the knots, else on the given interval.
    double evaluate(double x, std::size_t interval) const;
    double slopeAtFirst() const;
    double slopeAtLast() const;

    std::size_t count = 0;
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> secondDerivatives;
    long cachedInterval = -1;
};

// A smooth curve through a polyline: two natural cubic splines x(t), y(t)
// over the cumulative chord length t. Points that do not advance t (repeats
// of the previous point) are dropped: they would make the splines undefined.
class CalcCurvePoints {
public:
    template <typename T>
    explicit CalcCurvePoints(const PointsSequence<T>& points) {
        std::vector<Point<double>> converted;
        converted.reserve(points.size());
        for (const auto& p : points) converted.push_back(Point<double>(p));
        build(converted);
    }

    // Number of input points (before dropping repeats).
    std::size_t inputSize() const { return inputCount; }
    // False when a coordinate or the total length is not finite.
    bool isFinite() const { return finite; }
    double totalLength() const { return total; }

    // Samples the curve; sink receives Point<double>.
    // - fewer than two input points, or a non-finite curve: nothing;
    // - two distinct points (after dropping repeats): the two ends, or with
    //   densify and step / length <= 1/3 the points at t = 0, s, 2s ... <= 1
    //   of the segment, s = step / length;
    // - more: the splines at 0, step, 2 step ... below the total length, then
    //   at the total length.
    // A step that is not positive gives only the two ends; a step so small
    // that it would give more than maxSamples points is widened to give
    // maxSamples.
    template <typename Sink>
    void sample(double step, bool densify, Sink&& sink);

    static constexpr double maxSamples = 1 << 20;

private:
    void build(const std::vector<Point<double>>& points);
    Point<double> splineAt(double t) { return Point<double>(xSpline.get_stateful(t), ySpline.get_stateful(t)); }

    std::size_t inputCount = 0;
    bool finite = true;
    double total = 0.0;
    Point<double> first;
    Point<double> last;
    std::vector<Point<double>> knots;
    BSpline xSpline{0};
    BSpline ySpline{0};
};

template <typename Sink>
void CalcCurvePoints::sample(double step, bool densify, Sink&& sink) {
    if (inputCount < 2 || !finite) return;
    if (knots.size() < 3) {
        double s = step / total;
        if (!densify || !(s > 0.0) || s > 1.0 / 3.0) {
            sink(first);
            sink(last);
            return;
        }
        s = std::max(s, 1.0 / maxSamples);
        for (double t = 0.0; t <= 1.0; t += s) {
            sink(Point<double>(first.x + (last.x - first.x) * t, first.y + (last.y - first.y) * t));
            if (t + s == t) break;  // the step no longer advances
        }
        return;
    }
    if (step > 0.0) {
        step = std::max(step, total / maxSamples);
        for (double t = 0.0; t < total; t += step) {
            sink(splineAt(t));
            if (t + step == t) break;
        }
    } else {
        sink(splineAt(0.0));
    }
    sink(splineAt(total));
}

// Fills out (cleared first) with the curve through points sampled every step
// (see CalcCurvePoints::sample), converted to out's element type (rounded for
// integers).
template <typename T, typename U>
void calcSplinePoints(const PointsSequence<T>& points, PointsSequence<U>& out, double step, bool densify) {
    out.clear();
    CalcCurvePoints(points).sample(step, densify, [&out](const Point<double>& p) { out.add(p); });
}

template <typename T>
std::shared_ptr<PointsSequence<double>> splineCurve(const PointsSequence<T>& points, double step, bool densify) {
    auto curve = std::make_shared<PointsSequence<double>>();
    calcSplinePoints(points, *curve, step, densify);
    return curve;
}

// Spline sampler for renderCurve: no densifying, every point converted to the
// caller's point type (rounded for integers) and handed to the sink. The
// points are referenced, not copied: they must outlive the calculator.
template <typename T, typename Sink>
class SplineCalculator {
public:
    SplineCalculator(const PointsSequence<T>& points, double step, Sink sink)
        : points(points), step(step), sink(sink) {}

    void render() {
        CalcCurvePoints(points).sample(step, false, [this](const Point<double>& p) { sink(Point<T>(p)); });
    }

private:
    const PointsSequence<T>& points;
    double step;
    Sink sink;
};

template <typename T, typename Sink>
void renderCurve(SplineCalculator<T, Sink> calculator) {
    calculator.render();
}

}  // namespace osk

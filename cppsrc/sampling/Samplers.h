// Brush samplers: lay a stroke path and average the source colours under it.
//
// The colours are summed separately for the first and the second half of
// every sampled line, giving the stroke's start and end colour. The path is
// widened to the brush width by sampling parallel copies of it on both sides.
//
// The family is built in layers over an accumulator type:
//   ProcessPointO / ProcessPointOF  accumulate one pixel (source image only, or
//                                   source image plus feature map)
//   Common       sample a line, read the two half colours
//   WideSample   the path's pixels, its calculator, sampling across the width
//   SampleCurve  paths along Bezier control points or free-hand polylines
//   SampleAuto   paths along the feature map's direction field
// BrushSamplerO serves engines without a direction field, BrushSamplerOF
// those with one.
#pragma once

#include <cstdint>
#include <memory>

#include "algo/PointsSequence.h"
#include "algo/Turtle.h"
#include "image/ImageRGBA.h"
#include "rendering/StrokeData.h"
#include "sampling/PathCalculator.h"

namespace osk {

// The mean colours of the two halves of a sampled path.
struct BrushColors {
    StrokeColor startColor;
    StrokeColor endColor;
};

// Colour sums of the line being sampled, per half.
class PathSamplerO {
public:
    explicit PathSamplerO(const ImageRGBA& source) : source(source) {}

    // Zeroes every count and sum.
    void resetSums();

    int i = 0;  // index of the point being processed
    int n = 0;  // number of points of the current line
    long long count[2] = {0, 0};
    long long sum2[2] = {0, 0};  // bits 16-23 of the pixel words read
    long long sum1[2] = {0, 0};  // bits 8-15
    long long sum0[2] = {0, 0};  // bits 0-7
    const ImageRGBA& source;

protected:
    // Adds the source pixel at (x, y), which must lie inside the source, to
    // the half of the line that point i belongs to (i * 2 / n).
    void accumulate(int x, int y) {
        const int h = 2 * static_cast<long long>(i) >= n ? 1 : 0;
        const uint32_t pixel = source.at(x, y);
        count[h] += 1;
        sum2[h] += (pixel >> 16) & 0xFFu;
        sum1[h] += (pixel >> 8) & 0xFFu;
        sum0[h] += pixel & 0xFFu;
    }
};

// The same sums, for samplers that also carry the feature map.
class PathSamplerOF : public PathSamplerO {
public:
    PathSamplerOF(const ImageRGBA& source, const ImageRGBA& featureMap)
        : PathSamplerO(source), featureMap(featureMap) {}

    const ImageRGBA& featureMap;
};

// Pixels are accepted inside the source image.
class ProcessPointO : public PathSamplerO {
public:
    using PathSamplerO::PathSamplerO;

    // Accumulates the source pixel at (x, y); false when (x, y) lies outside.
    bool processPoint(int x, int y);
    // The pixels processPoint accepts; inverted when there are none.
    Rect<int> sampledArea() const;
};

// Pixels are accepted inside the feature map. They are read from the source,
// so a map larger than the source is cut to the source.
class ProcessPointOF : public PathSamplerOF {
public:
    using PathSamplerOF::PathSamplerOF;

    bool processPoint(int x, int y);
    Rect<int> sampledArea() const;
};

template <class Process>
class Common : public Process {
public:
    using Process::Process;

    // Accumulates the line's pixels, stopping at the first one rejected.
    // Returns the number of pixels accumulated since the sums were reset.
    long long sample(const PointsSequence<int>& line) { return sample(line, Point<int>(0, 0)); }
    // The same for the line moved by offset.
    long long sample(const PointsSequence<int>& line, const Point<int>& offset);

    // Start colour: the first half's mean (the second's when the first is
    // empty); end colour: the second half's mean (the first's when it is
    // empty). Black when nothing was sampled.
    BrushColors getBrushColor() const;

private:
    StrokeColor halfMean(int h) const;
};

template <class Process, class Calculator>
class WideSample : public Common<Process> {
public:
    // images: the source, then whatever else the accumulator and the
    // calculator are bound to (the feature map).
    template <class... Maps>
    explicit WideSample(const ImageRGBA& source, const Maps&... maps)
        : Common<Process>(source, maps...), calculator(points, maps...) {}
    // The calculator refers to this object's points.
    WideSample(const WideSample&) = delete;
    WideSample& operator=(const WideSample&) = delete;

    // Samples the path and its parallel copies, exactly `width` lines: the
    // path, then one line on each side in turn, the k-th copy on a side
    // moved k walker steps perpendicular to the path's first direction.
    // False when no pixel was sampled (width 0 or less samples nothing).
    bool wideSample(int width);

    std::shared_ptr<PointsSequence<int>> getCurve(CurveType curveType, double tolerance) const {
        return calculator.getCurve(curveType, tolerance);
    }

    PointsSequence<int> points;  // the path's pixels
    Calculator calculator;
};

template <class Process, class Calculator>
class SampleCurve : public WideSample<Process, Calculator> {
public:
    using WideSample<Process, Calculator>::WideSample;

    // Lays the path along the curve (four points: Bezier control points,
    // otherwise a spline) and samples it `width` lines wide.
    template <typename T>
    bool sampleCurve(const PointsSequence<T>& curve, int width) {
        return this->calculator.calculateBezier(curve) && this->wideSample(width);
    }
    template <typename T>
    bool sampleCurve(const Point<T>& p0, const Point<T>& p1, const Point<T>& p2, const Point<T>& p3, int width) {
        return sampleCurve(createPointsSequence(p0, p1, p2, p3), width);
    }
};

template <class Process>
class SampleAuto : public SampleCurve<Process, PathCalculatorF> {
public:
    using SampleCurve<Process, PathCalculatorF>::SampleCurve;

    // Lays an automatic path of `length` steps from start along the direction
    // field and samples it `width` lines wide. The style's placement hints are
    // kept with the path.
    bool sampleAuto(const Point<int>& start, int length, int width, uint8_t defaultDirection,
                    bool autoPlacement = false, uint8_t borderLimit = 0) {
        this->calculator.setPlacementHints(autoPlacement, borderLimit);
        return this->calculator.calculateAuto(start, length, defaultDirection) && this->wideSample(width);
    }
};

// Sampler of engines without a direction field.
class BrushSamplerO : public SampleCurve<ProcessPointO, PathCalculator> {
public:
    explicit BrushSamplerO(const ImageRGBA& source) : SampleCurve(source) {}
};

// Sampler of engines with a direction field.
class BrushSamplerOF : public SampleAuto<ProcessPointOF> {
public:
    BrushSamplerOF(const ImageRGBA& source, const ImageRGBA& featureMap) : SampleAuto(source, featureMap) {}
};

template <class Process>
long long Common<Process>::sample(const PointsSequence<int>& line, const Point<int>& offset) {
    // processPoint, with the accepted area looked up once per line.
    const Rect<int> area = this->sampledArea();
    this->n = static_cast<int>(line.size());
    for (this->i = 0; this->i < this->n; ++this->i) {
        const Point<int>& p = line[static_cast<std::size_t>(this->i)];
        const int x = p.x + offset.x, y = p.y + offset.y;
        if (x < area.left() || x > area.right() || y < area.top() || y > area.bottom()) break;
        this->accumulate(x, y);
    }
    return this->count[0] + this->count[1];
}

template <class Process>
StrokeColor Common<Process>::halfMean(int h) const {
    StrokeColor c;
    if (this->count[h] == 0) return c;
    c.c2 = static_cast<unsigned char>(this->sum2[h] / this->count[h]);
    c.c1 = static_cast<unsigned char>(this->sum1[h] / this->count[h]);
    c.c0 = static_cast<unsigned char>(this->sum0[h] / this->count[h]);
    return c;
}

template <class Process>
BrushColors Common<Process>::getBrushColor() const {
    BrushColors colors;
    colors.startColor = halfMean(this->count[0] > 0 ? 0 : 1);
    colors.endColor = halfMean(this->count[1] >= 1 ? 1 : 0);
    return colors;
}

template <class Process, class Calculator>
bool WideSample<Process, Calculator>::wideSample(int width) {
    this->resetSums();
    if (width <= 0 || points.empty()) return false;

    // The copies move one walker step further out per line, perpendicular to
    // the path's first direction: A on one side, B on the other.
    Turtle sideA(Point<int>(0, 0), static_cast<uint8_t>(calculator.firstDirection + 64));
    Turtle sideB(Point<int>(0, 0), static_cast<uint8_t>(calculator.firstDirection - 64));

    // A copy whose first pixel is rejected contributes nothing. Each walker
    // step moves the copies one unit of city-block distance along a monotone
    // staircase, so once a copy has moved further than the distance from the
    // path's first pixel to the sampled area plus the area's width and height
    // it can never reach the area again: no later line can add a pixel.
    const Rect<int> area = this->sampledArea();
    if (area.right() < area.left() || area.bottom() < area.top()) return false;
    const Point<int>& head = points[0];
    const long long outsideX = std::max<long long>({0LL, static_cast<long long>(area.left()) - head.x,
                                                    static_cast<long long>(head.x) - area.right()});
    const long long outsideY = std::max<long long>({0LL, static_cast<long long>(area.top()) - head.y,
                                                    static_cast<long long>(head.y) - area.bottom()});
    const long long usefulSteps = outsideX + outsideY + (area.right() - area.left() + 1LL) +
                                  (area.bottom() - area.top() + 1LL);

    long long budget = static_cast<long long>(width) * 255;
    long long total = 0;
    long long steps = 0;
    while (budget > 0) {
        total += this->sample(points, Point<int>(-sideA.x, -sideA.y));
        sideA.step();
        if (budget < 256) break;
        sideB.step();
        budget -= 510;
        total += this->sample(points, Point<int>(-sideB.x, -sideB.y));
        if (++steps > usefulSteps) break;
    }
    return total > 0;
}

}  // namespace osk

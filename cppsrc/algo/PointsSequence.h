// Polyline: an ordered list of points. A closed polygon repeats its first point at the end.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "algo/Point.h"

namespace osk {

// Points live in a plain vector. Converting a double sequence into an int one rounds each
// coordinate half away from zero through Point's converting constructor.
template <typename T>
struct PointsSequence {
    std::vector<Point<T>> points;

    PointsSequence() = default;
    template <typename U>
    PointsSequence(const PointsSequence<U>& other) { assignFrom(other); }
    template <typename U>
    PointsSequence& operator=(const PointsSequence<U>& other) {
        assignFrom(other);
        return *this;
    }

    std::size_t size() const { return points.size(); }
    bool empty() const { return points.empty(); }
    void clear() { points.clear(); }
    Point<T>& operator[](std::size_t i) { return points[i]; }
    const Point<T>& operator[](std::size_t i) const { return points[i]; }
    typename std::vector<Point<T>>::iterator begin() { return points.begin(); }
    typename std::vector<Point<T>>::iterator end() { return points.end(); }
    typename std::vector<Point<T>>::const_iterator begin() const { return points.begin(); }
    typename std::vector<Point<T>>::const_iterator end() const { return points.end(); }

    // The point is converted into T on the way in, so an integer sequence stores rounded
    // coordinates.
    template <typename U>
    void add(const Point<U>& p) { points.push_back(Point<T>(p)); }
    void add(double x, double y) { points.push_back(Point<T>(x, y)); }
    template <typename U>
    void append(const PointsSequence<U>& other) {
        for (const auto& p : other.points) add(p);
    }
    // On an empty sequence this does nothing. Each call appends another copy of the first point.
    void close() {
        if (!points.empty()) points.push_back(points.front());
    }
    // The sequence must not be empty.
    const Point<T>& last() const { return points.back(); }
    Point<T>& last() { return points.back(); }
    template <typename U>
    void setPoint(std::size_t i, const Point<U>& p) { points[i] = Point<T>(p); }
    // n is clamped to the size: with size 3 and n = 5, all points are removed.
    void removeFirst(std::size_t n) { points.erase(points.begin(), points.begin() + std::min(n, points.size())); }
    void removeLast(std::size_t n) { points.resize(points.size() - std::min(n, points.size())); }
    void reverse() { std::reverse(points.begin(), points.end()); }

    // For an integer sequence each offset coordinate is rounded before it is added.
    template <typename U>
    PointsSequence& operator+=(const Point<U>& p) {
        for (auto& q : points) q += p;
        return *this;
    }
    template <typename U>
    PointsSequence& operator-=(const Point<U>& p) {
        for (auto& q : points) q -= p;
        return *this;
    }
    // Integer coordinates are rounded after the multiplication: (3,5) times 0.5 gives (2,3),
    // because 1.5 rounds to 2 and 2.5 to 3.
    PointsSequence& operator*=(double f) {
        for (auto& q : points) q *= f;
        return *this;
    }

    // Mean of the points (integer sequences).
    Point<double> centroid() const {
        double sx = 0.0, sy = 0.0;
        for (const auto& p : points) {
            sx += p.x;
            sy += p.y;
        }
        const double n = static_cast<double>(points.size());
        return Point<double>(sx / n, sy / n);
    }

    // False when any coordinate is NaN.
    bool isValidSequence() const {
        // Integer coordinates are never NaN, so an integer sequence always passes.
        for (const auto& p : points)
            if (std::isnan(static_cast<double>(p.x)) || std::isnan(static_cast<double>(p.y))) return false;
        return true;
    }

private:
    // Every point is converted into a separate vector first, and only then swapped in.
    template <typename U>
    void assignFrom(const PointsSequence<U>& other) {
        std::vector<Point<T>> converted;
        converted.reserve(other.points.size());
        for (const auto& p : other.points) converted.push_back(Point<T>(p));
        points.swap(converted);
    }
};

template <typename T>
inline Rect<double> calcPointSequenceBounds(const PointsSequence<T>& sequence) {
    // Starting from the Empty sentinels lets the first point set all four corners. An empty
    // sequence returns the sentinels, for which isValid() is false.
    Rect<double> bounds(Rect<double>::Empty);
    for (const auto& p : sequence.points) bounds.update(Point<double>(p));
    return bounds;
}

template <typename T>
inline Rect<double> polygonBounds(const PointsSequence<T>& sequence, double margin) {
    Rect<double> bounds = calcPointSequenceBounds(sequence);
    bounds.left() -= margin;
    bounds.top() -= margin;
    bounds.right() += margin;
    bounds.bottom() += margin;
    return bounds;
}

template <typename T>
inline PointsSequence<T> createPointsSequence(const Point<T>& p1, const Point<T>& p2, const Point<T>& p3,
                                              const Point<T>& p4) {
    PointsSequence<T> s;
    s.points = {p1, p2, p3, p4};
    return s;
}

// Four control points of a straight segment: p, the midpoint twice, q.
inline PointsSequence<int> createFourCollinearPoints(const Point<int>& p, const Point<int>& q) {
    // Division truncates toward zero: p = (0,0) and q = (3,-3) give m = (1,-1).
    const Point<int> m = (p + q) / 2;
    return createPointsSequence(p, m, m, q);
}

}  // namespace osk

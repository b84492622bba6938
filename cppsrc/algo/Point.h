// Small geometry value types: points, rectangles with inclusive corners,
// closed intervals and a 2-D vector.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace osk {

// Rounds half away from zero and truncates; the engine's one rounding rule.
inline int roundToInt(double v) { return static_cast<int>(v >= 0.0 ? v + 0.5 : v - 0.5); }

// Converts one coordinate into T: floating values going into an integer type
// are rounded half away from zero, everything else is a plain conversion.
template <typename T, typename U>
inline T coordCast(U v) {
    if constexpr (std::is_integral<T>::value && std::is_floating_point<U>::value)
        return static_cast<T>(roundToInt(static_cast<double>(v)));
    else
        return static_cast<T>(v);
}

template <typename T>
struct Point {
    T x{};
    T y{};

    Point() = default;
    template <typename U, typename V,
              typename = std::enable_if_t<std::is_arithmetic<U>::value && std::is_arithmetic<V>::value>>
    Point(U x_, V y_) : x(coordCast<T>(x_)), y(coordCast<T>(y_)) {}
    template <typename U>
    Point(const Point<U>& other) : x(coordCast<T>(other.x)), y(coordCast<T>(other.y)) {}

    template <typename U>
    Point& operator=(const Point<U>& other) {
        x = coordCast<T>(other.x);
        y = coordCast<T>(other.y);
        return *this;
    }

    void set(double x_, double y_) {
        x = coordCast<T>(x_);
        y = coordCast<T>(y_);
    }

    template <typename U>
    Point& operator+=(const Point<U>& p) {
        x += coordCast<T>(p.x);
        y += coordCast<T>(p.y);
        return *this;
    }
    template <typename U>
    Point& operator-=(const Point<U>& p) {
        x -= coordCast<T>(p.x);
        y -= coordCast<T>(p.y);
        return *this;
    }
    Point& operator+=(double d) {
        x += coordCast<T>(d);
        y += coordCast<T>(d);
        return *this;
    }
    Point& operator-=(double d) {
        x -= coordCast<T>(d);
        y -= coordCast<T>(d);
        return *this;
    }
    Point& operator*=(double f) {
        x = coordCast<T>(x * f);
        y = coordCast<T>(y * f);
        return *this;
    }

    // City-block distance to p, with p rounded to integer coordinates first.
    T L_dist(const Point<double>& p) const {
        return static_cast<T>(std::abs(x - roundToInt(p.x)) + std::abs(y - roundToInt(p.y)));
    }

    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

template <typename T>
inline Point<T> operator+(Point<T> a, const Point<T>& b) { return a += b; }
template <typename T>
inline Point<T> operator-(Point<T> a, const Point<T>& b) { return a -= b; }
// Integer points divide with truncation, floating points divide exactly.
template <typename T>
inline Point<T> operator/(const Point<T>& p, int n) {
    Point<T> r;
    r.x = p.x / n;
    r.y = p.y / n;
    return r;
}

inline Point<double> shiftPoint(const Point<double>& p, double angle, double distance) {
    return Point<double>(p.x + distance * std::cos(angle), p.y + distance * std::sin(angle));
}

// A closed interval; the default value is empty (low above high).
template <typename T = int>
struct Interval {
    T low = std::numeric_limits<T>::max();
    T high = std::numeric_limits<T>::lowest();

    Interval() = default;
    Interval(T low_, T high_) : low(low_), high(high_) {}

    bool inside(const Interval& o) const {
        return low <= o.low && o.low <= high && low <= o.high && o.high <= high;
    }
    bool operator==(const Interval& o) const { return low == o.low && high == o.high; }
};

// Common part of two closed intervals; false (out untouched) when they are disjoint.
template <typename T>
inline bool intersect(const Interval<T>& a, const Interval<T>& b, Interval<T>& out) {
    if (a.high < b.low || b.high < a.low) return false;
    if (a == b) {
        out = a;
    } else if (a.inside(b)) {
        out = b;
    } else if (b.inside(a)) {
        out = a;
    } else {
        out = Interval<T>(std::max(a.low, b.low), std::min(a.high, b.high));
    }
    return true;
}

struct RectBase {
    enum InitialValues { Zeros = 0, Empty = 1 };
};

// Rectangle by two corners. Integer rectangles are inclusive: one pixel has left == right.
// Top is the smaller row index, bottom the larger.
template <typename T>
struct Rect : RectBase {
    Point<T> topLeft;
    Point<T> bottomRight;

    Rect() = default;
    explicit Rect(InitialValues start) {
        if (start == Empty) {
            topLeft = Point<T>(std::numeric_limits<T>::max(), std::numeric_limits<T>::max());
            bottomRight = Point<T>(std::numeric_limits<T>::lowest(), std::numeric_limits<T>::lowest());
        }
    }
    Rect(T left, T top, T right, T bottom) : topLeft(left, top), bottomRight(right, bottom) {}
    Rect(const Point<T>& tl, const Point<T>& br) : topLeft(tl), bottomRight(br) {}
    Rect(const Interval<T>& xs, const Interval<T>& ys) : topLeft(xs.low, ys.low), bottomRight(xs.high, ys.high) {}
    template <typename U>
    Rect(const Rect<U>& o) : topLeft(o.topLeft), bottomRight(o.bottomRight) {}

    T& left() { return topLeft.x; }
    T& top() { return topLeft.y; }
    T& right() { return bottomRight.x; }
    T& bottom() { return bottomRight.y; }
    T left() const { return topLeft.x; }
    T top() const { return topLeft.y; }
    T right() const { return bottomRight.x; }
    T bottom() const { return bottomRight.y; }

    Interval<T> xInterval() const { return Interval<T>(left(), right()); }
    Interval<T> yInterval() const { return Interval<T>(top(), bottom()); }

    // No corner holds a sentinel of Empty; left and right are not compared.
    bool isValid() const {
        const T hi = std::numeric_limits<T>::max();
        const T lo = std::numeric_limits<T>::lowest();
        for (T v : {left(), top(), right(), bottom()})
            if (v == hi || v == lo) return false;
        return true;
    }

    void update(const Point<T>& p, const Point<T>& q) {
        left() = std::min({left(), p.x, q.x});
        top() = std::min({top(), p.y, q.y});
        right() = std::max({right(), p.x, q.x});
        bottom() = std::max({bottom(), p.y, q.y});
    }
    void update(const Point<T>& p) { update(p, p); }

    Rect& operator+=(const Rect& other) {
        if (other.isValid()) update(other.topLeft, other.bottomRight);
        return *this;
    }

    // May come out inverted (right < left) when the two do not overlap.
    Rect intersection(const Rect& o) const {
        return Rect(std::max(left(), o.left()), std::max(top(), o.top()),
                    std::min(right(), o.right()), std::min(bottom(), o.bottom()));
    }

    bool operator==(const Rect& o) const { return topLeft == o.topLeft && bottomRight == o.bottomRight; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// Intersects the x and the y intervals; false (out untouched) when either is empty.
template <typename T>
inline bool calc_intersection(const Rect<T>& a, const Rect<T>& b, Rect<T>& out) {
    Interval<T> xs, ys;
    if (!intersect(a.xInterval(), b.xInterval(), xs)) return false;
    if (!intersect(a.yInterval(), b.yInterval(), ys)) return false;
    out = Rect<T>(xs, ys);
    return true;
}

struct Vector2d {
    double x = 0.0;
    double y = 0.0;

    Vector2d() = default;
    Vector2d(double x_, double y_) : x(x_), y(y_) {}

    double length() const { return std::sqrt(x * x + y * y); }
    // A zero vector gives NaN components.
    Vector2d norm() const {
        const double len = length();
        return Vector2d(x / len, y / len);
    }
};

}  // namespace osk

// A straight line through two points, for point-to-line distances.
#pragma once

#include <cmath>

#include "algo/Point.h"

namespace osk {

struct Line {
    // A x + B y + C = 0
    struct ImplicitForm {
        double A;
        double B;
        double C;
    };

    Point<double> origin;
    Vector2d direction;

    Line(const Point<double>& a, const Point<double>& b) : origin(a), direction(b.x - a.x, b.y - a.y) {}

    ImplicitForm implicitForm() const {
        const double A = -direction.y;
        const double B = direction.x;
        return ImplicitForm{A, B, -(A * origin.x + B * origin.y)};
    }

    // Not a number when the two points coincide: such a line has no direction,
    // and every comparison with the result is false.
    double orthogonalDistance(const Point<double>& p) const {
        const ImplicitForm f = implicitForm();
        return std::abs(f.A * p.x + f.B * p.y + f.C) / std::sqrt(f.A * f.A + f.B * f.B);
    }
};

}  // namespace osk

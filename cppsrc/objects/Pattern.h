// A user-drawn stroke pattern: alternative drawings (frames) the Pattern tool
// stamps onto the painting, with its database persistence and the geometric
// queries stamping and editing need.
#pragma once

#include <string>
#include <vector>

#include "algo/Point.h"
#include "algo/PointsSequence.h"
#include "algo/Random.h"

namespace sqlite3x {
class sqlite3_connection;
}

namespace osk {

// One frame of a pattern: one point sequence per stroke, in drawing order.
template <typename T>
struct PolylineSet {
    using Type = std::vector<PointsSequence<T>>;
};

// Scales one stroke about the origin (integer coordinates are rounded).
template <typename T>
struct BezierCurveScaler {
    double factor;
    explicit BezierCurveScaler(double f) : factor(f) {}
    PointsSequence<T> operator()(const PointsSequence<T>& curve) const {
        PointsSequence<T> scaled(curve);
        scaled *= factor;
        return scaled;
    }
};

// The frame operations are written over std::vector<PointsSequence<T>>, which is
// what PolylineSet<T>::Type names, so that T can be deduced.
template <typename T>
void scalePolylineSet(std::vector<PointsSequence<T>>& frame, double factor) {
    const BezierCurveScaler<T> scaler(factor);
    for (auto& stroke : frame) stroke = scaler(stroke);
}

// Bounds of all points of the frame; stays the Empty rectangle for a frame without points.
template <typename T>
Rect<T> extent(const std::vector<PointsSequence<T>>& frame) {
    Rect<T> bounds(Rect<T>::Empty);
    for (const auto& stroke : frame)
        for (const auto& p : stroke) bounds.update(p);
    return bounds;
}

template <typename T, typename U>
std::vector<PointsSequence<T>>& operator+=(std::vector<PointsSequence<T>>& frame, const Point<U>& p) {
    for (auto& stroke : frame) stroke += p;
    return frame;
}
template <typename T, typename U>
std::vector<PointsSequence<T>>& operator-=(std::vector<PointsSequence<T>>& frame, const Point<U>& p) {
    for (auto& stroke : frame) stroke -= p;
    return frame;
}

// Mean of the strokes' centroids; throws "the polylineSet is empty" for a frame without strokes.
Point<float> centroid(const PolylineSet<int>::Type& frame);
// A random stroke of the frame; throws "The polylineSet is empty" for a frame without strokes.
PointsSequence<int> anyCurve(const PolylineSet<int>::Type& frame);

class Pattern {
public:
    using Frame = PolylineSet<int>::Type;

    // Size of the pattern samples; set from the preferences at start-up.
    static int sampleWidth;
    static int sampleHeight;

    bool aligned = false;
    std::string name = "untitled pattern";
    std::vector<Frame> frames;
    Rect<int> bounds;
    int id = -1;
    bool modified = false;
    sqlite3x::sqlite3_connection* connection = nullptr;
    mutable RandomFP<float> random;

    Pattern() = default;
    // Loads the pattern stored under the row id; throws when it is missing or has no strokes.
    Pattern(sqlite3x::sqlite3_connection& connection, int id);
    // A copy is a new, unsaved pattern on the same connection.
    Pattern(const Pattern& other);
    // Takes the other's drawing; keeps this pattern's id, connection and generator.
    Pattern& operator=(const Pattern& other);
    void swap(Pattern& other);

    static const char* tableName() { return "patterns"; }

    void readPolylineSet(sqlite3x::sqlite3_connection& connection);
    void readStrokes(sqlite3x::sqlite3_connection& connection, int frameId);
    void readPoints(sqlite3x::sqlite3_connection& connection, Frame& frame, int strokeId);

    // Writes the pattern into the folder in one transaction; returns its row id, or -1
    // without touching the database when there is nothing to write.
    int save(sqlite3x::sqlite3_connection& connection, int folderId);
    // Both expect to run inside save's transaction.
    void insertPolylineSet(sqlite3x::sqlite3_connection& connection, const Frame& frame, int patternId);
    void insertStroke(sqlite3x::sqlite3_connection& connection, int frameId, const PointsSequence<int>& stroke);
    // Discards unsaved edits of a stored pattern.
    void revert();

    void add(const Frame& frame);
    void setFrame(unsigned index, const Frame& frame);
    void remove(unsigned index);
    void changePointAt(unsigned frameIndex, unsigned pointIndex, unsigned strokeIndex, const Point<int>& point);
    void scale(float factor);

    bool empty() const;
    Frame frameAt(unsigned index) const;
    Frame anyFrame() const;
    PointsSequence<int> anyCurve() const;
    Point<float> centroid() const;
    Rect<int> extent() const;
    // The first point (stroke order, then point order) closer than radius to point.
    bool isPointAt(unsigned frameIndex, const Point<int>& point, unsigned& pointIndex, unsigned& strokeIndex,
                   float radius) const;

private:
    void checkFrameIndex(unsigned index) const;
};

}  // namespace osk

// The interactive painting tools turn a gesture on the canvas (mouse-down, drags,
// mouse-up, in image coordinates) into strokes. One-point tools paint at every event
// of the gesture; multiple-point tools collect the gesture's path, show a live
// preview while the user drags and paint once on release. Every gesture that paints
// records one undo step.
#pragma once

#include <memory>

#include "algo/PointsSequence.h"
#include "image/ImageRGBA.h"

namespace osk {

class Atelier;
class Project;
class RandomCoords;

namespace PaintTools {

// Tool numbers, as the tool bar selects them. NoToolType leaves the canvas without a tool.
enum Type : int { AutoType = 0, PatternType = 1, BandType = 2, FreeHandType = 3, NoToolType = 4 };

// Modifier keys held during a gesture.
using ModifiersFlags = unsigned;
constexpr ModifiersFlags ShiftKey = 2;

class AbstractBase {
public:
    explicit AbstractBase(Atelier& core) : core(core) {}
    virtual ~AbstractBase() = default;
    AbstractBase(const AbstractBase&) = delete;
    AbstractBase& operator=(const AbstractBase&) = delete;

    // rect receives, in image coordinates, the area to redraw.
    virtual void mouseDown(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) = 0;
    virtual void mouseDrag(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) = 0;
    virtual void mouseUp(ModifiersFlags modifiers, Rect<int>& rect) = 0;
    virtual Type type() const = 0;

protected:
    // "no current project" without one.
    Project& project();
    // Drops a snapshot an earlier gesture left pending and takes a new one.
    void saveUndoSnapshot();
    // The snapshot, cropped to what the gesture painted, becomes one undo step.
    void commitUndo();

    Atelier& core;
};

// Tools that paint at every event of a gesture.
class OnePoint : public AbstractBase {
public:
    using AbstractBase::AbstractBase;

    void mouseDown(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) override;
    void mouseDrag(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) override;
    void mouseUp(ModifiersFlags modifiers, Rect<int>& rect) override;
    virtual void paint(const Point<int>& point, float pressure, Rect<int>& rect) = 0;

    // Around an apply-all run: one snapshot for the whole run, one undo step at its end.
    void manuallySaveUndo();
    void manuallyCommitSavedUndo();

    // One time slice of painting the whole picture: the tool is applied at random
    // points, pressure 1, until progress reaches steps or the slice has used `seconds`
    // of processor time. The first step of a slice always runs, so every slice
    // advances the run. rect receives the union of what was painted.
    void applyAll(Rect<int>& rect, int steps, int& progress, double seconds);
    // The same with the points drawn from the caller's source, so that a run can be
    // repeated from a seed whatever its slices.
    void applyAll(Rect<int>& rect, int steps, int& progress, double seconds, RandomCoords& points);
};

// Tools that paint once, on release, from the whole path of the gesture.
class MultiplePoints : public AbstractBase {
public:
    // alphaBlend is the facade's blend of the painting over the photograph.
    MultiplePoints(Atelier& core, const unsigned char& alphaBlend) : AbstractBase(core), alphaBlend(alphaBlend) {}

    void mouseDown(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) override;
    void mouseDrag(const Point<int>& point, float pressure, ModifiersFlags modifiers, Rect<int>& rect) override;
    void mouseUp(ModifiersFlags modifiers, Rect<int>& rect) override;
    virtual void processMouseDown(const Point<int>& point, float pressure, ModifiersFlags modifiers,
                                  Rect<int>& rect) = 0;
    virtual void processMouseDrag(const Point<int>& point, float pressure, ModifiersFlags modifiers,
                                  Rect<int>& rect) = 0;
    virtual void processMouseUp(ModifiersFlags modifiers, Rect<int>& rect) = 0;

    // What the canvas shows of rect: the preview while dragging, the blended painting otherwise.
    ImageRGBAPtr blendedImage(const Rect<int>& rect);
    // The painting or the blend changed: the preview starts again from the painting.
    void resetWorkingImage();

    bool dragging() const { return dragging_; }
    const PointsSequence<float>& path() const { return path_; }

protected:
    // rect cut to the photograph; Empty when nothing of it is left.
    Rect<int> clippedToSource(const Rect<int>& rect) const;

    std::shared_ptr<ImageRGBA> source;  // the photograph as the gesture began
    ImageRGBAPtr working;               // the display image the preview is drawn into
    bool dragging_ = false;
    PointsSequence<float> path_;
    const unsigned char& alphaBlend;
};

}  // namespace PaintTools
}  // namespace osk

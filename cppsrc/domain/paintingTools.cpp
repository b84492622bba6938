/*
 * Implements the four tools on top of the base classes' gesture handling. Auto and Pattern hand
 * each event's point to the atelier and report the project's changed rectangle. Band and FreeHand
 * wait until the path has at least four points, redraw a preview into the working display image on
 * every drag, and paint the real strokes only on release. Each redraw rectangle is the union of
 * the previous and the new preview, so the canvas also erases the old one. The release commits the
 * undo snapshot that mouse-down opened.
 */
#include "domain/paintingTools.h"

#include "domain/Atelier.h"
#include "domain/project.h"
#include "image/LineDrawing.h"
#include "objects/style.h"
#include "rendering/PaintEngine.h"
#include "sampling/PathCalculator.h"

namespace osk {
namespace PaintTools {

namespace {

// A path needs this many points before a band or a free-hand stroke is painted.
constexpr std::size_t minimumPathPoints = 4;

// a is taken by value, so += builds the union on a copy and the caller's rectangle stays as it
// was.
Rect<int> unite(Rect<int> a, const Rect<int>& b) { return a += b; }

}  // namespace

void Auto::paint(const Point<int>& point, float pressure, Rect<int>& rect) {
    core.autoPaint(point, pressure);
    // The area to redraw is whatever the project recorded as changed by the paint call just made.
    rect = project().changedRect();
}

void Pattern::paint(const Point<int>& point, float pressure, Rect<int>& rect) {
    core.patternPaint(point, pressure);
    rect = project().changedRect();
}

// ---- Band -----------------------------------------------------------------------------------

void Band::processMouseDown(const Point<int>&, float, ModifiersFlags, Rect<int>& rect) { lastPreview = rect; }

void Band::processMouseDrag(const Point<int>&, float, ModifiersFlags, Rect<int>& rect) {
    // With fewer than four points there is no curve to take, so no preview is drawn and rect keeps
    // what the caller passed.
    if (path_.size() < minimumPathPoints) return;
    const PointsSequence<double> four(takeFourPoints(path_));
    // The preview restarts from a fresh blend at every drag, so the previous outline never
    // accumulates in the display image.
    working = project().blendedImage(alphaBlend);
    if (!working) return;
    Rect<int> bandRect(Rect<int>::Empty);
    drawBand(*working, core.settings.areaSize, four, outlineWidth, bandRect);
    // Redraw covers the old outline, which is now gone, and the new one, both cut to the
    // photograph.
    rect = clippedToSource(unite(lastPreview, bandRect));
    lastPreview = bandRect;
}

void Band::processMouseUp(ModifiersFlags, Rect<int>& rect) {
    // A short gesture paints nothing and commits nothing; its pending snapshot is discarded by the
    // next gesture's saveUndoSnapshot.
    if (path_.size() < minimumPathPoints) return;
    // The final band is painted at pressure 1 whatever pressure the drag had.
    core.bezierPaint(PointsSequence<int>(takeFourPoints(path_)), 1.0f);
    // The last preview is included so that its outline is erased where the painted band does not
    // cover it.
    rect = clippedToSource(unite(lastPreview, project().changedRect()));
    commitUndo();
}

// ---- FreeHand -------------------------------------------------------------------------------

PointsSequence<int> FreeHand::pointRedux(bool straight) const {
    PointsSequence<int> points;
    // A one-point path stays as it is even with Shift, since it has no second end.
    if (straight && path_.size() > 1) {
        points.add(path_[0]);
        points.add(path_.last());
    } else {
        points = path_;
    }
    return points;
}

void FreeHand::processMouseDown(const Point<int>&, float, ModifiersFlags, Rect<int>& rect) { lastPreview = rect; }

void FreeHand::processMouseDrag(const Point<int>&, float pressure, ModifiersFlags modifiers, Rect<int>& rect) {
    if (path_.size() < minimumPathPoints) return;
    const auto style = core.currentStyle();
    working = project().blendedImage(alphaBlend);
    // Without a style, a display image or the photograph, this drag shows no preview.
    if (!style || !working || !source) return;
    // A throw-away engine paints the whole curve into the display image; the painting is not touched.
    const ApplySettings settings = core.settings;
    Rect<int> changed(Rect<int>::Empty);
    PaintEngineNF engine(core.brushes(), core.textures(), *source, *working, changed, settings, true);
    engine.algorithm = StrokeRenderer::BitmapNew;
    // The Shift bit of modifiers chooses the straight two-point line over the full path.
    engine.curvePaint(*style, pointRedux(modifiers & ShiftKey), pressure, settings.freehandRedux);
    rect = clippedToSource(unite(lastPreview, changed));
    lastPreview = changed;
}

void FreeHand::processMouseUp(ModifiersFlags modifiers, Rect<int>& rect) {
    if (path_.size() < minimumPathPoints) return;
    // Shift is read again at release, so the painted stroke matches the last preview only if Shift
    // is still in the same state.
    core.curvePaint(pointRedux(modifiers & ShiftKey), 1.0f);
    rect = clippedToSource(unite(lastPreview, project().changedRect()));
    commitUndo();
}

}  // namespace PaintTools
}  // namespace osk

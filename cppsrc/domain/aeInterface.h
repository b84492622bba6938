// The interaction facade: the one entry point through which the canvas talks to the
// engine. It owns the painting tools and knows which one is selected, holds the zoom
// and the blend of the painting over the photograph that the canvas shows, converts
// between view and image coordinates, routes gestures to the selected tool, runs undo
// and redo, and makes the image the canvas draws. Running out of memory while
// painting or drawing is not fatal: the undo history is given up and lastStatus()
// says so.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "domain/applyAllController.h"
#include "domain/paintingTools.h"
#include "domain/viewMapping.h"
#include "image/ImageRGBA.h"

namespace osk {

class Atelier;
class Project;
class UndoQueue;

class AeIntf : public ApplyAllPainter {
public:
    // Outcome of the last gesture, slice or drawing.
    enum Status { Done = 0, OutOfMemory = 1, NoProject = 2 };

    // flipped: view rows run opposite to the image's rows, so the picture shows upright.
    AeIntf(Atelier& core, bool flipped);
    AeIntf(const AeIntf&) = delete;
    AeIntf& operator=(const AeIntf&) = delete;

    Atelier& core() const { return core_; }

    // A type without a tool (NoToolType) leaves no current tool; an unknown type is
    // kept as the type and leaves the current tool as it was.
    void setTool(int type);
    int tool() const { return toolType_; }
    PaintTools::AbstractBase* currentTool() const { return current_; }

    void alphaBlend(unsigned char value);
    unsigned char alphaBlend() const { return alphaBlend_; }
    // Zoom factors that are not positive numbers are ignored.
    void zoomFactor(float value);
    float zoomFactor() const { return zoomFactor_; }

    // The project's (width, height); "no current project" without one.
    Point<int> size() const override;

    Point<int> fromImageToZoomed(const Point<int>& p) const { return mapping().toView(p); }
    Point<int> fromZoomedToImage(const Point<int>& p) const { return mapping().toImage(p); }
    Rect<int> fromImageToZoomed(const Rect<int>& r) const { return mapping().toView(r); }
    Rect<int> fromZoomedToImage(const Rect<int>& r) const { return mapping().toImage(r); }

    // Gestures, in view coordinates. rect receives the view area to redraw; it is left
    // as it was when nothing needs redrawing.
    void mouseDown(const Point<int>& point, float pressure, PaintTools::ModifiersFlags modifiers, Rect<int>& rect);
    void mouseDrag(const Point<int>& point, float pressure, PaintTools::ModifiersFlags modifiers, Rect<int>& rect);
    void mouseUp(PaintTools::ModifiersFlags modifiers, Rect<int>& rect);

    // One time slice of automatic painting of the whole picture, with the Auto or the
    // Pattern tool only; rect receives the view area painted.
    void applyAll(Rect<int>& rect, int steps, int& progress, double seconds);
    void applyAll(Rect<int>& rect, int steps, int& progress, double seconds, RandomCoords& points) override;
    // Empty when apply-all can paint: a project is open and the Auto or Pattern tool selected.
    std::string applyAllRefusal() const override;
    void seedRenderers(uint32_t seed) override;
    std::unique_ptr<DetailPainter> startDetailPasses(int passes) override;

    // "Can't Undo!" / "Can't Redo!" when there is nothing to undo or redo (or no
    // history is kept); without a project nothing happens. rect receives the view area.
    void undo(Rect<int>& rect);
    void redo(Rect<int>& rect);
    // One snapshot before an apply-all run (Auto or Pattern tool) ...
    void manuallySaveUndo() override;
    // ... and the undo step after it. This commits whatever tool is selected by then,
    // so a tool changed during a run does not cost the run its undo step.
    void manuallyCommitSavedUndo() override;
    void resetWorkingImage();

    // The image the canvas draws for a view rectangle, at the zoom; null without a
    // project or when nothing of the picture lies in it.
    ImageRGBAPtr blendedImage(const Rect<int>& viewRect);

    int lastStatus() const { return lastStatus_; }

private:
    ViewMapping mapping() const;
    Project* openProject() const;
    PaintTools::OnePoint* onePointTool();
    PaintTools::MultiplePoints* multiplePointsTool();
    // Runs a gesture of the current tool with the status and memory handling of every gesture.
    template <typename Gesture>
    void gesture(Rect<int>& rect, Gesture&& call);
    // Undo or redo; nothingMessage when the project keeps no history.
    void stepHistory(Rect<int>& rect, void (UndoQueue::*step)(Rect<int>&), const char* nothingMessage);
    // Gives the undo history's memory back after an allocation failed.
    void recoverMemory(Project& project);

    Atelier& core_;
    PaintTools::AbstractBase* current_ = nullptr;
    int toolType_ = PaintTools::AutoType;
    unsigned char alphaBlend_ = 192;
    float zoomFactor_ = 1.0f;
    bool flipped_;
    int lastStatus_ = Done;
    PaintTools::Auto autoTool_;
    PaintTools::Band bandTool_;
    PaintTools::FreeHand freeHandTool_;
    PaintTools::Pattern patternTool_;
};

extern std::shared_ptr<AeIntf> atelierIntfGlobal;

}  // namespace osk

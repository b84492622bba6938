/*
 * Connects the view to the paint tools. It turns zoomed view coordinates into image coordinates,
 * hands mouse gestures and whole-image passes to the tool of the selected type, and maps the
 * changed image rectangles back to view rectangles. Each entry point first looks for an open
 * project and records the outcome in lastStatus_. A std::bad_alloc during painting or blending is
 * caught, and the project's undo history is cleared instead. The four tools are built once, and
 * setTool only moves the current_ pointer between them.
 */
#include "domain/aeInterface.h"

#include <cmath>
#include <new>
#include <stdexcept>

#include "domain/Atelier.h"
#include "domain/detailPainter.h"
#include "domain/project.h"
#include "rendering/BitmapBrushNewRenderer.h"
#include "rendering/BitmapBrushStrokeRenderer.h"
#include "rendering/BristleBrushStrokeRenderer.h"
#include "rendering/PaintEngine.h"

namespace osk {

AeIntf::AeIntf(Atelier& core, bool flipped)
    : core_(core),
      flipped_(flipped),
      autoTool_(core),
      bandTool_(core, alphaBlend_),
      freeHandTool_(core, alphaBlend_),
      patternTool_(core) {
    current_ = &autoTool_;
}

void AeIntf::setTool(int type) {
    toolType_ = type;
    switch (type) {
        case PaintTools::AutoType:
            current_ = &autoTool_;
            break;
        case PaintTools::PatternType:
            current_ = &patternTool_;
            break;
        case PaintTools::BandType:
            current_ = &bandTool_;
            break;
        case PaintTools::FreeHandType:
            current_ = &freeHandTool_;
            break;
        case PaintTools::NoToolType:
            current_ = nullptr;
            break;
        // An unknown type is still stored in toolType_, which onePointTool and multiplePointsTool
        // read. In that case current_ stays on the previous tool.
        default:
            break;
    }
}

void AeIntf::alphaBlend(unsigned char value) {
    alphaBlend_ = value;
    // resetWorkingImage reaches only the band and freehand tools, through multiplePointsTool.
    resetWorkingImage();
}

void AeIntf::zoomFactor(float value) {
    // NaN, infinities, zero and negative values are ignored, and the previous factor stays.
    if (std::isfinite(value) && value > 0.0f) zoomFactor_ = value;
}

Point<int> AeIntf::size() const {
    const Project& project = core_.project();
    return Point<int>(project.width(), project.height());
}

ViewMapping AeIntf::mapping() const {
    const Project* project = openProject();
    return ViewMapping{zoomFactor_, project ? project->height() : 0, flipped_};
}

Project* AeIntf::openProject() const { return core_.isProjectOpened() ? &core_.project() : nullptr; }

PaintTools::OnePoint* AeIntf::onePointTool() {
    if (toolType_ == PaintTools::AutoType) return &autoTool_;
    if (toolType_ == PaintTools::PatternType) return &patternTool_;
    return nullptr;
}

PaintTools::MultiplePoints* AeIntf::multiplePointsTool() {
    if (toolType_ == PaintTools::BandType) return &bandTool_;
    if (toolType_ == PaintTools::FreeHandType) return &freeHandTool_;
    return nullptr;
}

void AeIntf::recoverMemory(Project& project) {
    // Only the undo history is dropped; the caller learns of the failure from lastStatus_.
    if (const auto& undo = project.undoQueue()) undo->clear();
    lastStatus_ = OutOfMemory;
}

template <typename Gesture>
void AeIntf::gesture(Rect<int>& rect, Gesture&& call) {
    Project* project = openProject();
    if (!project) {
        lastStatus_ = NoProject;
        return;
    }
    // Done is recorded before the tool check, so a gesture with no tool still reports Done.
    lastStatus_ = Done;
    // Without a tool (the eraser's choice) a gesture does nothing.
    if (!current_) return;
    try {
        Rect<int> imageRect(Rect<int>::Empty);
        call(*current_, imageRect);
        // If the tool leaves the image rect empty or invalid, the caller's rect is left unchanged.
        if (imageRect.isValid()) rect = mapping().toView(imageRect);
    } catch (const std::bad_alloc&) {
        recoverMemory(*project);
    }
}

void AeIntf::mouseDown(const Point<int>& point, float pressure, PaintTools::ModifiersFlags modifiers,
                       Rect<int>& rect) {
    gesture(rect, [&](PaintTools::AbstractBase& tool, Rect<int>& imageRect) {
        // The tool receives image coordinates, not the zoomed view point.
        tool.mouseDown(fromZoomedToImage(point), pressure, modifiers, imageRect);
    });
}

void AeIntf::mouseDrag(const Point<int>& point, float pressure, PaintTools::ModifiersFlags modifiers,
                       Rect<int>& rect) {
    gesture(rect, [&](PaintTools::AbstractBase& tool, Rect<int>& imageRect) {
        tool.mouseDrag(fromZoomedToImage(point), pressure, modifiers, imageRect);
    });
}

void AeIntf::mouseUp(PaintTools::ModifiersFlags modifiers, Rect<int>& rect) {
    gesture(rect, [&](PaintTools::AbstractBase& tool, Rect<int>& imageRect) { tool.mouseUp(modifiers, imageRect); });
}

void AeIntf::applyAll(Rect<int>& rect, int steps, int& progress, double seconds) {
    Project* project = openProject();
    if (!project) {
        lastStatus_ = NoProject;
        return;
    }
    RandomCoords points(Point<int>(project->width(), project->height()));
    applyAll(rect, steps, progress, seconds, points);
}

void AeIntf::applyAll(Rect<int>& rect, int steps, int& progress, double seconds, RandomCoords& points) {
    Project* project = openProject();
    if (!project) {
        lastStatus_ = NoProject;
        return;
    }
    lastStatus_ = Done;
    // Only the auto and pattern tools paint a whole pass, chosen by toolType_ rather than
    // current_. Any other type returns with status Done.
    PaintTools::OnePoint* tool = onePointTool();
    if (!tool) return;
    try {
        Rect<int> imageRect(Rect<int>::Empty);
        tool->applyAll(imageRect, steps, progress, seconds, points);
        // Unlike gesture, rect is overwritten here even when the tool reported an empty rect.
        rect = mapping().toView(imageRect);
    } catch (const std::bad_alloc&) {
        recoverMemory(*project);
    }
}

std::string AeIntf::applyAllRefusal() const {
    if (!core_.isProjectOpened()) return "Open a picture before painting it automatically.";
    if (toolType_ != PaintTools::AutoType && toolType_ != PaintTools::PatternType)
        return "Automatic painting needs the Auto or the Pattern tool.";
    // An empty string means applyAll would reach a tool; the two checks mirror openProject and
    // onePointTool.
    return std::string();
}

void AeIntf::seedRenderers(uint32_t seed) {
    Project* project = openProject();
    if (!project || !project->engine()) return;
    // Zero would mean "from the clock" to the bristle renderer.
    const uint32_t rendererSeed = seed != 0 ? seed : RandomBase::defaultSeed;
    StrokeRenderer& renderer = project->engine()->renderer;
    // All three renderers receive the same seed; for a seed of 0 that is RandomBase::defaultSeed.
    renderer.bitmapStroke->setRandomSeed(rendererSeed);
    renderer.bitmapNew->setRandomSeed(rendererSeed);
    renderer.bristle->setVariationSeed(rendererSeed);
}

std::unique_ptr<DetailPainter> AeIntf::startDetailPasses(int passes) {
    return std::make_unique<DetailPainter>(core_, *this, passes);
}

void AeIntf::undo(Rect<int>& rect) { stepHistory(rect, &UndoQueue::undo, "Can't Undo!"); }

void AeIntf::redo(Rect<int>& rect) { stepHistory(rect, &UndoQueue::redo, "Can't Redo!"); }

void AeIntf::stepHistory(Rect<int>& rect, void (UndoQueue::*step)(Rect<int>&), const char* nothingMessage) {
    Project* project = openProject();
    if (!project) return;
    // An open project without an undo queue throws the given message. Without a project nothing
    // happens and rect is unchanged.
    if (!project->undoQueue()) throw std::runtime_error(nothingMessage);
    Rect<int> imageRect;
    (project->undoQueue().get()->*step)(imageRect);
    rect = mapping().toView(imageRect);
    // As in alphaBlend, the band or freehand tool's working image is reset after the picture
    // changed.
    resetWorkingImage();
}

void AeIntf::manuallySaveUndo() {
    PaintTools::OnePoint* tool = onePointTool();
    // Saving by hand applies to the auto and pattern tools only.
    if (openProject() && tool) tool->manuallySaveUndo();
}

void AeIntf::manuallyCommitSavedUndo() {
    Project* project = openProject();
    if (!project) return;
    // Committing needs no particular tool, only an open project with an undo queue.
    if (const auto& undo = project->undoQueue()) undo->cropAndCommit();
}

void AeIntf::resetWorkingImage() {
    if (PaintTools::MultiplePoints* tool = multiplePointsTool()) tool->resetWorkingImage();
}

ImageRGBAPtr AeIntf::blendedImage(const Rect<int>& viewRect) {
    Project* project = openProject();
    if (!project) {
        lastStatus_ = NoProject;
        return nullptr;
    }
    lastStatus_ = Done;
    try {
        const Rect<int> rect = fromZoomedToImage(viewRect);
        if (!rect.isValid()) return nullptr;
        PaintTools::MultiplePoints* tool = multiplePointsTool();
        // The band and freehand tools supply their own blended image; otherwise the project blends
        // with alphaBlend_.
        ImageRGBAPtr image = tool ? tool->blendedImage(rect) : project->blendedImage(rect, alphaBlend_);
        if (!image) return nullptr;
        const int width = static_cast<int>(std::ceil(static_cast<float>(image->width) * zoomFactor_));
        // Sizes round up: a 101 by 50 image at zoom 0.5 becomes 51 by 25.
        const int height = static_cast<int>(std::ceil(static_cast<float>(image->height) * zoomFactor_));
        // When rounding keeps the size, as at zoom 1, the tool's or project's image pointer is
        // returned as it is, without resampling.
        if (width == static_cast<int>(image->width) && height == static_cast<int>(image->height)) return image;
        auto zoomed = std::make_shared<ImageRGBA>();
        image->resample(width, height, Good, *zoomed);
        return zoomed;
    } catch (const std::bad_alloc&) {
        recoverMemory(*project);
        return nullptr;
    }
}

}  // namespace osk

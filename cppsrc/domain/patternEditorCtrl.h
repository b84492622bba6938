// The pattern editor's logic: the drawing area showing one variant (frame) of the
// pattern, the variant thumbnails, the pencil and arrow tools, adding and erasing
// variants and the question on closing. The window only shows the pictures it is
// handed, forwards mouse events and buttons and answers yes/no questions; all of
// that goes through the callbacks given at construction, so the editor runs
// without any window.
//
// Coordinates are the drawing area's pixels, y growing downwards; stroke points
// are stored in them unchanged.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "algo/Point.h"
#include "algo/PointsSequence.h"
#include "image/ImageRGBA.h"
#include "objects/Pattern.h"

namespace osk {
namespace PatternEditor {

enum Tools { Pencil = 0, Arrow = 1 };

class AbstractMouseController {
public:
    virtual void mouseDown(int x, int y) = 0;
    virtual void mouseMove(int x, int y) = 0;
    virtual void mouseUp(int x, int y) = 0;
    virtual int type() const = 0;
    virtual ~AbstractMouseController() = default;
};

// The pencil: a stroke follows the mouse while the button is down and is stored
// simplified when it is released.
class MousePaintController : public AbstractMouseController {
public:
    MousePaintController(Pattern& pattern, unsigned& currentFrame) : pattern(pattern), currentFrame(currentFrame) {}

    void mouseDown(int x, int y) override;
    void mouseMove(int x, int y) override;
    void mouseUp(int x, int y) override;
    int type() const override { return Pencil; }

    // Appends the point; shows the raw stroke as the frame's last one, or stores
    // the simplified stroke when final. A single point is never shown or stored.
    void AddCurrentStroke(int x, int y, bool final);
    // Takes the shown raw stroke out of the frame again.
    void RemoveLastStroke();

    Pattern& pattern;
    unsigned& currentFrame;
    bool strokeShown = false;
    std::shared_ptr<PointsSequence<int>> stroke;
};

// The arrow: drags a point of the current variant's strokes.
class MouseNodeController : public AbstractMouseController {
public:
    // How near a point the mouse must go down to grab it.
    static constexpr float grabRadius = 8.0f;

    MouseNodeController(Pattern& pattern, unsigned& currentFrame) : pattern(pattern), currentFrame(currentFrame) {}

    void mouseDown(int x, int y) override;
    void mouseMove(int x, int y) override;
    void mouseUp(int x, int y) override;
    int type() const override { return Arrow; }

    Pattern& pattern;
    unsigned& currentFrame;
    bool dragging = false;
    unsigned pointIndex = 0;
    unsigned strokeIndex = 0;
};

class DialogController {
public:
    using Action = std::function<void()>;
    using PaintCallback = std::function<void(const ImageRGBA&)>;
    using ThumbCallback = std::function<void(const ImageRGBA&, unsigned)>;
    using CaptionCallback = std::function<void(const std::string&)>;
    // Asks a yes/no question (message, question); true for yes.
    using AskCallback = std::function<bool(const std::string&, const std::string&)>;

    // A pattern never has more variants than this.
    static constexpr unsigned maxVariants = 5;

    // The one editor of the application, replaced each time the editor opens.
    static std::shared_ptr<DialogController> controller_;

    // Throws std::invalid_argument without a pattern or without a way to ask the user.
    DialogController(std::shared_ptr<Pattern> pattern, unsigned thumbCount, const Point<unsigned>& canvasSize,
                     const Point<unsigned>& thumbSize, Action onOpen, Action onClose, PaintCallback onPaint,
                     ThumbCallback onThumb, CaptionCallback onCaption, AskCallback onAsk);
    // The tools are bound to this object's pattern and current frame.
    DialogController(const DialogController&) = delete;
    DialogController& operator=(const DialogController&) = delete;

    void openSelected();
    // Asks whether to keep a changed pattern; saves it into the application core's
    // current pattern folder or reverts it.
    void closeSelected();
    bool askBeforeClose();
    void toolSelected(Tools tool);

    void mouseDown(int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);

    void setCurrentFrame(unsigned index);
    bool canAddVariant() const;
    bool canEraseVariant() const;
    bool isFrameVisible(unsigned index) const;
    void addVariantClick();
    void eraseVariantClick();

    void repaint();
    void repaintThumb(unsigned index);
    void repaintAllThumbs();

    unsigned currentFrame = 0;
    std::shared_ptr<Pattern> pattern;
    MousePaintController paintController;
    MouseNodeController nodeController;
    AbstractMouseController* activeTool;
    Action onOpen;
    Action onClose;
    PaintCallback onPaint;
    ThumbCallback onThumb;
    CaptionCallback onCaption;
    ImageRGBA canvas;
    Point<unsigned> canvasSize;
    Point<unsigned> thumbSize;
    unsigned thumbCount;
    Point<int> mousePosition;
    AskCallback onAsk;

private:
    unsigned frameCount() const { return static_cast<unsigned>(pattern->frames.size()); }
};

}  // namespace PatternEditor
}  // namespace osk

// The canvas: shows the facade's blended image for whatever area needs drawing, at
// the zoom, upright, and hands every press, drag and release of the mouse or the pen
// to the facade with its pressure and the Shift key.
#pragma once

#include <QWidget>
#include <functional>
#include <utility>

#include "algo/Point.h"

class PaintView : public QWidget {
    Q_OBJECT
public:
    enum class Phase { Down, Drag, Up };
    // Receives each gesture as the facade would; rect is the view area to redraw.
    using GestureHandler = std::function<void(Phase phase, const osk::Point<int>& point, float pressure,
                                              unsigned modifiers, osk::Rect<int>& rect)>;

    explicit PaintView(QWidget* parent = nullptr);

    // Gestures go to the facade unless a handler is set (tests listen in here).
    void setGestureHandler(GestureHandler handler) { gestureHandler_ = std::move(handler); }

    // The project's size at the zoom; empty without a project.
    QSize projectSize() const;
    // Takes the zoomed project size and draws everything again.
    void forceRepaintAll();
    // Marks a view rectangle of the facade for drawing.
    void markDirty(const osk::Rect<int>& viewRect);

    // Pen pressure as the facade takes it: 2p for a tablet (at least 0.005, at most
    // 2), 1.0 for a mouse.
    static float normalizedPressure(bool tablet, qreal pressure);
    // The facade's modifier flags: 2 with Shift held.
    static unsigned modifierFlags(Qt::KeyboardModifiers modifiers);

    QSize sizeHint() const override { return projectSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;

private:
    void gesture(Phase phase, const QPointF& position, float pressure, Qt::KeyboardModifiers modifiers);

    GestureHandler gestureHandler_;
    bool dragging_ = false;
};

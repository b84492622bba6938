/*
 * Shows the open project's blended picture and turns mouse and tablet input into painting
 * gestures. The widget sizes itself to the project size times the zoom, and repaints everything
 * when a NeedsRepaintAll notification arrives. Each Down, Drag or Up gesture goes to
 * gestureHandler_ when one is set, or else to the global facade. The rectangle the gesture reports
 * is repainted, and a status update is posted. The dragging_ flag is shared by mouse and tablet
 * events, so a move or release counts only after a left-button press.
 */
#include "paintView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTabletEvent>
#include <algorithm>
#include <cmath>

#include "NotificationHub.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/project.h"
#include "imageConversion.h"

namespace {

// Null unless both globals exist and a project is open; painting and sizing use this.
osk::AeIntf* facadeWithProject() {
    if (!osk::atelierGlobal || !osk::atelierIntfGlobal || !osk::atelierGlobal->isProjectOpened()) return nullptr;
    return osk::atelierIntfGlobal.get();
}

// A plain cast truncates toward zero, so halves are pushed away from zero first: 2.5 gives 3, and
// -2.5 gives -3.
int roundHalfAway(qreal v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

}  // namespace

PaintView::PaintView(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background first, so paintEvent has to cover the areas itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    NotificationHub::instance().observe(Notification::NeedsRepaintAll, this,
                                        [this](QObject*, const QVariantMap&) { forceRepaintAll(); });
}

// For example, a 300 by 200 project at zoom 1.5 gives 450 by 300; with no project it gives 0 by 0.
QSize PaintView::projectSize() const {
    const osk::AeIntf* facade = facadeWithProject();
    if (!facade) return QSize(0, 0);
    const osk::Point<int> size = facade->size();
    const double zoom = facade->zoomFactor();
    return QSize(roundHalfAway(size.x * zoom), roundHalfAway(size.y * zoom));
}

void PaintView::forceRepaintAll() {
    const QSize size = projectSize();
    if (size != this->size()) resize(size);
    update();
}

void PaintView::markDirty(const osk::Rect<int>& rect) {
    if (!rect.isValid()) return;
    // One pixel around it: the zoomed corners are rounded.
    update(QRect(QPoint(rect.left(), rect.top()), QPoint(rect.right(), rect.bottom())).adjusted(-1, -1, 1, 1));
}

// A mouse always gets 0.5, which becomes 1.0. Tablet pressure is doubled and clamped to 0.005..2,
// so 0.3 gives 0.6 and 0 gives 0.005.
float PaintView::normalizedPressure(bool tablet, qreal pressure) {
    const float p = tablet ? static_cast<float>(pressure) : 0.5f;
    return std::max(std::min(2.0f * p, 2.0f), 0.005f);
}

// Only Shift maps to a flag, value 2; every other modifier gives 0.
unsigned PaintView::modifierFlags(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier) ? 2u : 0u;
}

void PaintView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    osk::AeIntf* facade = facadeWithProject();
    if (!facade) {
        painter.fillRect(event->rect(), palette().color(QPalette::Dark));
        return;
    }
    // Source mode copies the opaque pixels as they are, without blending them with what was drawn
    // before.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect bounds = rect();
    for (QRect area : event->region()) {
        // The facade cannot cut a picture one pixel wide; a slightly larger area costs nothing.
        area = area.adjusted(-1, -1, 1, 1) & bounds;
        if (area.width() < 2 || area.height() < 2) continue;
        // The facade takes inclusive corners, which QRect's right() and bottom() give.
        const osk::ImageRGBAPtr image =
            facade->blendedImage(osk::Rect<int>(area.left(), area.top(), area.right(), area.bottom()));
        if (!image) continue;
        painter.drawImage(area.topLeft(), createOpaqueQImageFromImageRGBA(*image));
    }
}

void PaintView::gesture(Phase phase, const QPointF& position, float pressure, Qt::KeyboardModifiers modifiers) {
    const osk::Point<int> point(roundHalfAway(position.x()), roundHalfAway(position.y()));
    // The handler or facade widens this to the changed area; if it stays invalid, nothing is
    // repainted.
    osk::Rect<int> rect(osk::Rect<int>::Zeros);
    if (gestureHandler_) {
        gestureHandler_(phase, point, pressure, modifierFlags(modifiers), rect);
    } else {
        // This fallback needs the globals but not an opened project.
        osk::AeIntf* facade = osk::atelierGlobal ? osk::atelierIntfGlobal.get() : nullptr;
        if (!facade) return;
        const unsigned flags = modifierFlags(modifiers);
        switch (phase) {
            case Phase::Down:
                facade->mouseDown(point, pressure, flags, rect);
                break;
            case Phase::Drag:
                facade->mouseDrag(point, pressure, flags, rect);
                break;
            case Phase::Up:
                facade->mouseUp(flags, rect);
                break;
        }
    }
    if (!rect.isValid()) return;
    markDirty(rect);
    NotificationHub::instance().post(Notification::UpdateStatusInformation, this);
}

void PaintView::mousePressEvent(QMouseEvent* event) {
    // Only a left press starts a gesture.
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    gesture(Phase::Down, event->position(), normalizedPressure(false, 0), event->modifiers());
}

void PaintView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    gesture(Phase::Drag, event->position(), normalizedPressure(false, 0), event->modifiers());
}

void PaintView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    gesture(Phase::Up, event->position(), normalizedPressure(false, 0), event->modifiers());
}

void PaintView::tabletEvent(QTabletEvent* event) {
    // Accepted, so that no mouse event is made from it as well.
    event->accept();
    const float pressure = normalizedPressure(true, event->pressure());
    switch (event->type()) {
        case QEvent::TabletPress:
            // Because the event was already accepted, a non-left press gives neither a tablet
            // gesture nor a mouse event.
            if (event->button() != Qt::LeftButton) return;
            dragging_ = true;
            gesture(Phase::Down, event->position(), pressure, event->modifiers());
            break;
        case QEvent::TabletMove:
            // Moves without a press, such as hovering, are ignored.
            if (dragging_) gesture(Phase::Drag, event->position(), pressure, event->modifiers());
            break;
        case QEvent::TabletRelease:
            if (!dragging_) return;
            dragging_ = false;
            gesture(Phase::Up, event->position(), pressure, event->modifiers());
            break;
        default:
            break;
    }
}

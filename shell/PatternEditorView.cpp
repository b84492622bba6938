/*
 * Shows the picture the pattern editor draws and passes left-button presses, drags and releases to
 * the dialog controller's single static instance, in this widget's pixel coordinates. The area
 * starts as a square of kCanvasSide and afterwards takes the size of each non-empty picture it is
 * given. Mouse events are dropped while there is no controller instance.
 */
#include "PatternEditorView.h"

#include <QMouseEvent>
#include <QPainter>

#include "domain/patternEditorCtrl.h"
#include "patternEditorController.h"

using osk::PatternEditor::DialogController;

namespace {

// The editor's coordinates are the drawing area's pixels, y growing downwards.
QPoint editorPosition(const QMouseEvent* event) {
    // Fractional positions are truncated to whole pixels, so a press at (12.7, 40.2) reaches the
    // editor as (12, 40).
    return QPoint(static_cast<int>(event->position().x()), static_cast<int>(event->position().y()));
}

}  // namespace

PatternEditorView::PatternEditorView(QWidget* parent) : QWidget(parent) {
    setFixedSize(patternEditorController::kCanvasSide, patternEditorController::kCanvasSide);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

void PatternEditorView::setPatternImage(const QImage& picture) {
    m_patternImage = picture;
    // A null or empty picture keeps the previous size, so the area never collapses to zero.
    if (m_patternImage.width() > 0) setFixedSize(m_patternImage.size());
    update();
}

void PatternEditorView::paintEvent(QPaintEvent*) {
    // Before the first picture arrives nothing is drawn and the widget background shows.
    if (m_patternImage.width() <= 0) return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_patternImage);
}

void PatternEditorView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !DialogController::controller_) return;
    const QPoint at = editorPosition(event);
    DialogController::controller_->mouseDown(at.x(), at.y());
}

void PatternEditorView::mouseMoveEvent(QMouseEvent* event) {
    // Only drags reach the editor: the arrow's highlight follows the mouse while a button is down.
    if (!(event->buttons() & Qt::LeftButton) || !DialogController::controller_) return;
    const QPoint at = editorPosition(event);
    DialogController::controller_->mouseMove(at.x(), at.y());
}

void PatternEditorView::mouseReleaseEvent(QMouseEvent* event) {
    // button() is the button that changed, unlike buttons() in mouseMoveEvent, which is the set
    // still held down.
    if (event->button() != Qt::LeftButton || !DialogController::controller_) return;
    const QPoint at = editorPosition(event);
    DialogController::controller_->mouseUp(at.x(), at.y());
}

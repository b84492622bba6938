#include "PatternGridView.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "domain/Atelier.h"
#include "domain/Folder.h"
#include "domain/Folders.h"
#include "domain/thumbnailBrowser.h"
#include "imageConversion.h"
#include "objects/patternThumbInterface.h"

namespace {

std::shared_ptr<osk::Atelier::PatternBrowser> browser() {
    return osk::atelierGlobal ? osk::atelierGlobal->patternThumbsBrowser() : nullptr;
}

}  // namespace

PatternGridView::PatternGridView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    refresh();
}

QImage PatternGridView::picture() const {
    const auto grid = browser();
    return grid ? createOpaqueQImageFromImageRGBA(*grid->image()) : QImage();
}

QRect PatternGridView::currentTile() const {
    const auto grid = browser();
    if (!grid) return QRect();
    const int current = osk::atelierGlobal->patternFolders().currentFolder()->currentIndex;
    const osk::Point<int> size = osk::PatternThumbInterface::thumbnailSize();
    const int height = static_cast<int>(grid->canvas->height);
    QRect tile;
    grid->for_each_tile([&](unsigned index, int x, int y) {
        // Canvas rows y … y + size.y - 1 are shown upside down.
        if (static_cast<int>(index) == current) tile = QRect(x, height - y - size.y, size.x, size.y);
    });
    return tile;
}

QSize PatternGridView::sizeHint() const {
    const auto grid = browser();
    if (!grid) return QSize(0, 0);
    return QSize(static_cast<int>(grid->canvas->width), static_cast<int>(grid->canvas->height));
}

void PatternGridView::refresh() {
    setFixedSize(sizeHint());
    update();
}

void PatternGridView::paintEvent(QPaintEvent*) {
    // Read at every drawing: the selection may have changed elsewhere since.
    const QImage grid = picture();
    if (grid.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, grid);
}

void PatternGridView::mouseReleaseEvent(QMouseEvent* event) {
    const auto grid = browser();
    if (event->button() != Qt::LeftButton || !grid) return;
    // The grid is shown upright, so the screen row y shows canvas row height - 1 - y;
    // click() measures y up from the canvas's lower edge.
    const int height = static_cast<int>(grid->canvas->height);
    const int canvasRow = height - 1 - static_cast<int>(std::floor(event->position().y()));
    grid->click(static_cast<int>(event->position().x()), height - canvasRow, false);
    if (grid->upToDate) return;
    update();
    emit selectionChanged();
}

#include "ThumbnailGridView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtDebug>
#include <functional>
#include <stdexcept>

#include "domain/Atelier.h"
#include "domain/thumbnailBrowser.h"
#include "domain/thumbnailColorsBrowser.h"
#include "imageConversion.h"
#include "objects/brushesThumbInterface.h"
#include "objects/patternThumbInterface.h"
#include "objects/textureThumbInterface.h"

namespace {

// What the view needs of one browser, whatever the kind of its items.
struct Grid {
    std::function<osk::ImageRGBAPtr()> image;
    std::function<void(int x, int y, bool extend)> click;
    std::function<bool()> upToDate;
    std::function<QRect(int index)> tile;  // canvas rows upright, as drawn
    explicit operator bool() const { return static_cast<bool>(image); }
};

template <class T>
Grid gridOf(const std::shared_ptr<osk::ThumbnailsBrowser<T>>& browser) {
    if (!browser) return {};
    Grid grid;
    grid.image = [browser] { return browser->image(); };
    grid.click = [browser](int x, int y, bool extend) { browser->click(x, y, extend); };
    grid.upToDate = [browser] { return browser->upToDate; };
    grid.tile = [browser](int wanted) {
        QRect found;
        const int height = static_cast<int>(browser->canvas->height);
        const osk::Point<int> size = T::thumbnailSize();
        browser->for_each_tile([&](unsigned index, int x, int y) {
            // Canvas rows y .. y + size.y, shown upside up.
            if (static_cast<int>(index) == wanted) found = QRect(x, height - 1 - (y + size.y), size.x + 1, size.y + 1);
        });
        return found;
    };
    return grid;
}

// The browser of this kind, looked up afresh: the core replaces browsers.
Grid gridOfKind(ThumbnailGridView::Kind kind) {
    const std::shared_ptr<osk::Atelier> core = osk::atelierGlobal;
    if (!core) return {};
    switch (kind) {
        case ThumbnailGridView::Brushes:
            // Brushes are shown as the current style uses them.
            return core->currentStyle() ? gridOf(core->brushesBrowser()) : Grid{};
        case ThumbnailGridView::Textures:
            return gridOf(core->textureThumbsBrowser());
        case ThumbnailGridView::Patterns:
            return gridOf(core->patternThumbsBrowser());
        case ThumbnailGridView::Colors: {
            const auto colors = core->colorsThumbsBrowser();
            return colors ? gridOf(colors->browser) : Grid{};
        }
    }
    return {};
}

}  // namespace

ThumbnailGridView::ThumbnailGridView(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    reload();
}

QImage ThumbnailGridView::picture() const {
    const Grid grid = gridOfKind(kind_);
    if (!grid) return QImage();
    const osk::ImageRGBAPtr canvas = grid.image();
    return canvas ? createOpaqueQImageFromImageRGBA(*canvas) : QImage();
}

QRect ThumbnailGridView::tileRect(int index) const {
    const Grid grid = gridOfKind(kind_);
    return grid ? grid.tile(index) : QRect();
}

void ThumbnailGridView::reload() {
    const QImage shown = picture();
    setFixedSize(shown.isNull() ? QSize(0, 0) : shown.size());
    update();
}

void ThumbnailGridView::paintEvent(QPaintEvent*) {
    const QImage shown = picture();
    QPainter painter(this);
    if (shown.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawImage(0, 0, shown);
    // A browser rebuilt behind the view's back may have another size.
    if (shown.size() != size()) QMetaObject::invokeMethod(this, &ThumbnailGridView::reload, Qt::QueuedConnection);
}

void ThumbnailGridView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ThumbnailGridView::mouseReleaseEvent(QMouseEvent* event) {
    const bool extend = event->button() == Qt::RightButton;
    if (event->button() != Qt::LeftButton && !(extend && kind_ == Brushes)) return;
    const Grid grid = gridOfKind(kind_);
    if (!grid) return;
    const QPoint at = event->position().toPoint();
    try {
        // The browser counts y up from the bottom and reads canvas row (height - y);
        // the grid is shown upright, so view row at.y() shows canvas row (height - 1 - at.y()).
        grid.click(at.x(), at.y() + 1, extend);
    } catch (const std::exception& error) {
        // The style could not take the choice (a database error): it stays as it was.
        qWarning() << "thumbnail click:" << error.what();
    }
    if (!grid.upToDate()) {
        update();
        emit tileClicked();
    }
    afterClick();
}

void ThumbnailGridView::showEvent(QShowEvent* event) {
    reload();
    QWidget::showEvent(event);
}

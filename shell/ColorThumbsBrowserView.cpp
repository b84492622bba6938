/*
 * Builds the colour palette view, wraps it in a scroll area sized from the engine's colour grid,
 * and keeps it current through the notification hub. Two observers reload the grid through
 * forceRepaintAll and then call showTile, which scrolls to whichever end of the grid holds the
 * affected tile. A click, handled in afterClick, copies the browser's selected colour into the
 * atelier settings and posts SolidColorMixChanged.
 */
#include "ColorThumbsBrowserView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "NotificationHub.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/thumbnailColorsBrowser.h"

namespace {

// Eight rows of colours show at once.
constexpr int kVisibleRows = 8;

}  // namespace

ColorThumbsBrowserView::ColorThumbsBrowserView(QWidget* parent) : ThumbnailGridView(Colors) {
    setMouseTracking(true);
    setToolTip(QStringLiteral("Click a colour to paint with it"));
    // The scroll area, not the view, gets parent; setWidget then places the view inside it, so the
    // caller has to lay out colorsScrollView.
    colorsScrollView = new QScrollArea(parent);
    colorsScrollView->setObjectName(QStringLiteral("colorsScrollView"));
    colorsScrollView->setWidget(this);
    colorsScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    colorsScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    colorsScrollView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The width is the canvas plus the always-on vertical bar and both frame edges, so nothing
    // needs horizontal scrolling. The height is kVisibleRows rows plus the frame, with no bar,
    // because the horizontal bar is always off.
    const int frame = 2 * colorsScrollView->frameWidth();
    const int scrollBar = colorsScrollView->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    using Grid = osk::ThumbnailColorsBrowser::Browser;
    colorsScrollView->setFixedWidth(Grid::canvasWidth() + scrollBar + frame);
    colorsScrollView->setFixedHeight(Grid::canvasHeight(kVisibleRows) + frame);

    NotificationHub& hub = NotificationHub::instance();
    hub.observe(Notification::ColorPaletteColorAdded, this, [this](QObject*, const QVariantMap&) {
        forceRepaintAll();
        // New colours come last in the grid.
        const auto colors = osk::atelierGlobal ? osk::atelierGlobal->colorsThumbsBrowser() : nullptr;
        // The last tile's index is the palette count minus one.
        if (colors) showTile(static_cast<int>(colors->interface->count()) - 1);
    });
    hub.observe(Notification::ColorPaletteLightnessChanged, this, [this](QObject*, const QVariantMap&) {
        forceRepaintAll();
        // The generated colours come first.
        showTile(0);
    });
}

void ColorThumbsBrowserView::forceRepaintAll() {
    // With no core or no engine interface there is nothing to reload, so the view keeps what it
    // last drew.
    if (!osk::atelierGlobal || !osk::atelierIntfGlobal) return;
    reload();
    repaint();
}

void ColorThumbsBrowserView::showTile(int index) {
    const QRect tile = tileRect(index);
    QScrollBar* bar = colorsScrollView->verticalScrollBar();
    // An index without a tile scrolls back to the top.
    if (tile.isEmpty()) {
        bar->setValue(bar->minimum());
        return;
    }
    // The whole end of the grid where the tile lies, margins included.
    if (tile.center().y() < height() / 2)
        bar->setValue(bar->minimum());
    else
        bar->setValue(bar->maximum());
}

void ColorThumbsBrowserView::afterClick() {
    if (!osk::atelierGlobal) return;
    const auto colors = osk::atelierGlobal->colorsThumbsBrowser();
    if (!colors) return;
    // The settings change first, so observers of SolidColorMixChanged read the new colour.
    osk::atelierGlobal->settings.solidColor = colors->selectedColor();
    NotificationHub::instance().post(Notification::SolidColorMixChanged, this);
}

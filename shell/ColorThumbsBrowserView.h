// The colour palette: the engine's colour grid in its own scrolling area. A click
// makes the chosen colour the solid colour of the painting settings. A colour just
// added is scrolled into view, and so are the generated colours when their
// lightness changes.
#pragma once

#include "ThumbnailGridView.h"

class QScrollArea;

class ColorThumbsBrowserView : public ThumbnailGridView {
    Q_OBJECT
public:
    // The view lives in colorsScrollView, which is made a child of parent: place that in a layout.
    explicit ColorThumbsBrowserView(QWidget* parent = nullptr);

    // Draws the grid afresh from the core's palette.
    void forceRepaintAll();

    QScrollArea* colorsScrollView;

protected:
    void afterClick() override;

private:
    void showTile(int index);
};

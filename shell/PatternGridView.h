// The grid of the current pattern folder as the application core draws it: shown
// at its natural size, a click makes the pattern under it the current one.
#pragma once

#include <QWidget>

class PatternGridView : public QWidget {
    Q_OBJECT
public:
    explicit PatternGridView(QWidget* parent = nullptr);

    // Takes the size of the core's grid again and redraws (after the grid was rebuilt).
    void refresh();
    // The grid as shown, upright; null without a core.
    QImage picture() const;
    // Where the tile of the folder's current pattern is shown; empty when there is none.
    QRect currentTile() const;

    QSize sizeHint() const override;

signals:
    // A click hit a tile: the folder's current pattern may have changed.
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

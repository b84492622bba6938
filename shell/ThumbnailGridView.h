// A grid of small pictures computed by one of the engine's thumbnail browsers
// (brushes, textures, patterns or colours). The view only shows the browser's
// canvas, upright and at its natural size, and hands clicks back to the browser;
// it redraws when a click changed the selection. A right click on the brushes grid
// adds or removes one brush of several.
#pragma once

#include <QImage>
#include <QWidget>

class ThumbnailGridView : public QWidget {
    Q_OBJECT
public:
    enum Kind { Brushes, Textures, Patterns, Colors };

    explicit ThumbnailGridView(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // The grid as drawn; null when there is nothing to show.
    QImage picture() const;
    // Where tile index is drawn, in view coordinates; empty when there is no such tile.
    QRect tileRect(int index) const;
    // Fits the view to the browser, which the core rebuilds whenever its items change.
    void reload();

signals:
    // A click hit a tile and changed the selection.
    void tileClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // After every click on the grid, hit or miss.
    virtual void afterClick() {}

private:
    Kind kind_;
};

// The sheets in which a brush, a texture or a pattern is chosen from the engine's
// grid: window-modal dialogs over the window that asked, closed with Done.
#pragma once

#include <QDialog>

#include "ThumbnailGridView.h"

class QHBoxLayout;
class QPushButton;
class QScrollArea;
namespace osk {
class StockBitmaps;
class UniqueID;
}  // namespace osk

class ChooserSheet : public QDialog {
    Q_OBJECT
public:
    ChooserSheet(ThumbnailGridView::Kind kind, const QString& title, QWidget* parent = nullptr);

    // Shows the sheet over that window; finished() follows when it closes.
    void open(QWidget* over);
    using QDialog::open;

    ThumbnailGridView* grid() const { return grid_; }
    QPushButton* doneButton() const { return done_; }

protected:
    // Rebuilds the grid's browser just before the sheet shows.
    virtual void prepare() {}
    // The tile scrolled into view when the sheet opens; -1 for none.
    virtual int selectedTile() const { return -1; }
    // Buttons beside Done go here, before the stretch.
    QHBoxLayout* buttonRow() const { return buttons_; }

private:
    ThumbnailGridView* grid_;
    QScrollArea* scroll_;
    QPushButton* done_;
    QHBoxLayout* buttons_;
};

class TextureChooser : public ChooserSheet {
    Q_OBJECT
public:
    explicit TextureChooser(QWidget* parent = nullptr);

protected:
    void prepare() override;
    int selectedTile() const override;
};

class PatternChooser : public ChooserSheet {
    Q_OBJECT
public:
    explicit PatternChooser(QWidget* parent = nullptr);

protected:
    void prepare() override;
    int selectedTile() const override;
};

// The position of uid in a library of stock bitmaps; -1 when it is not there.
int positionInLibrary(const osk::StockBitmaps& library, const osk::UniqueID& uid);

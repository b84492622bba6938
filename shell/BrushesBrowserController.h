// The brush chooser sheet: the brushes grid (a click makes a brush the style's only
// one, a right click adds or removes one of several), adding a brush from a picture
// file and removing the selected brushes. Closing it announces "styleChanged".
#pragma once

#include "ChooserSheets.h"

class Prompts;

class BrushesBrowserController : public ChooserSheet {
    Q_OBJECT
public:
    explicit BrushesBrowserController(Prompts& prompts, QWidget* parent = nullptr);

    // Opens the sheet over the tools window, when there is a core to show.
    void brushBtnClicked(QWidget* toolsWindow);
    void endBrushSheet();
    // Asks for a picture file and adds it as a brush.
    void addBrushClicked();
    bool addBrushFromFile(const QString& path);
    // Asks first; the selected brushes of the current style are erased from the library.
    void removeBrushClicked();

    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

protected:
    void prepare() override;
    // The first of the style's brushes.
    int selectedTile() const override;

private:
    // The grid shows the library as it is now.
    void brushesChanged();

    Prompts& prompts_;
    QPushButton* add_;
    QPushButton* remove_;
};

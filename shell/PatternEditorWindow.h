// The pattern editor, a sheet over the pattern browser: the drawing area, the
// pencil and arrow tools, the five variant thumbnails, adding and removing
// variants, and the close button (which asks about saving).
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QToolButton;
class PatternEditorView;
class patternEditorController;

class PatternEditorWindow : public QDialog {
    Q_OBJECT
public:
    PatternEditorWindow(patternEditorController& controller, QWidget* parent);

    PatternEditorView* view() const { return view_; }
    QToolButton* pencilButton() const { return pencil_; }
    QToolButton* arrowButton() const { return arrow_; }
    // index 0 … 4
    QToolButton* thumbButton(int index) const { return thumbs_[static_cast<size_t>(index)]; }
    QPushButton* addVariantButton() const { return addVariant_; }
    QPushButton* removeVariantButton() const { return removeVariant_; }
    QPushButton* closeButton() const { return close_; }

    // Escape and the window's close box close through the controller, which asks first.
    void reject() override;

private:
    void showThumbs();
    void showVariants();
    void sheetChanged(bool open);

    patternEditorController& controller_;
    QLabel* name_;
    PatternEditorView* view_;
    QToolButton* pencil_;
    QToolButton* arrow_;
    std::array<QToolButton*, 5> thumbs_;
    QPushButton* addVariant_;
    QPushButton* removeVariant_;
    QPushButton* close_;
};

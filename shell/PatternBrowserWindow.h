// The pattern browser: the patterns of the current pattern folder in a grid, with
// buttons to draw a new pattern, edit the selected one and delete it. The pattern
// editor opens as a sheet over it.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class PatternEditorWindow;
class ThumbnailGridView;
class Prompts;
class patternEditorController;

class PatternBrowserWindow : public QWidget {
    Q_OBJECT
public:
    PatternBrowserWindow(Prompts& prompts, QWidget* parent);

    patternEditorController& controller() const { return *controller_; }
    PatternEditorWindow* editorWindow() const { return editor_; }
    ThumbnailGridView* grid() const { return grid_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* deleteButton() const { return delete_; }

    // Reads the folder and its grid again.
    void synchronize();
    // The core is about to be replaced: an open editor goes without saving.
    void forgetCore();

protected:
    void showEvent(QShowEvent* event) override;

private:
    patternEditorController* controller_;
    PatternEditorWindow* editor_;
    QLabel* folderName_;
    ThumbnailGridView* grid_;
    QScrollArea* scrollArea_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
};

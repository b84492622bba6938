// The main window: the canvas in a scrolling area, the tools panel beside it, the
// menus and the status line. It builds the controllers and ties them together.
#pragma once

#include <QMainWindow>

class QLabel;
class QProgressBar;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QToolButton;
class AppController;
class BrushesBrowserController;
class PatternChooser;
class PreviewImagesBrowser;
class TextureChooser;
class Menu;
class PaintView;
class PaintViewController;
class Prompts;
class StyleIntf;
class ToolsPanelController;
class tbToolsCtrlr;
class tbStyleCategs;
class styleListCtrlr;

// The accessors dereference pointers that the constructor sets, so they are usable only once
// construction has finished.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // prompts is handed on to AppController, Menu, StyleIntf, the sample-photo browser and the
    // brush chooser.
    explicit MainWindow(Prompts& prompts);
    ~MainWindow() override;

    AppController& appController() const { return *app_; }
    Menu& menu() const { return *menu_; }
    PaintView& paintView() const { return *paintView_; }
    PaintViewController& paintViewController() const { return *paintViewController_; }
    tbToolsCtrlr& toolBar() const { return *tools_; }
    ToolsPanelController& toolsPanel() const { return *toolsPanel_; }
    tbStyleCategs& styleCategories() const { return *styleCategs_; }
    styleListCtrlr& styleList() const { return *styleList_; }
    StyleIntf& styleIntf() const { return *styleIntf_; }
    BrushesBrowserController& brushChooser() const { return *brushes_; }
    TextureChooser& textureChooser() const { return *textures_; }
    PatternChooser& patternChooser() const { return *patterns_; }
    PreviewImagesBrowser& previewPhotos() const { return *previewPhotos_; }
    QLabel* statusText() const { return status_; }
    // The bar sits in the status line and starts hidden; StyleIntf is given it to report progress.
    QProgressBar* setupProgressBar() const { return progress_; }
    QSlider* blendSlider() const { return blend_; }
    QLabel* zoomText() const { return zoomText_; }

protected:
    // Closing is allowed only when AppController agrees that the application may end.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Creates status_, progress_, the blend slider and the zoom widgets, so it must run before
    // StyleIntf is constructed.
    QWidget* makeStatusLine();
    // Puts the grids, the palette, the sample photos and the live sample into the
    // style panel's places for them and ties them to it.
    void addStyleViews(Prompts& prompts);
    void showCanvasOrPlaceholder();
    void updateStatusInformation();
    void synchronizeViewControls();
    // Called before the core is replaced, and followed by coreReplaced once the new core exists.
    void coreWillBeReplaced();
    void coreReplaced();

    AppController* app_;
    PaintViewController* paintViewController_;
    PaintView* paintView_;
    tbToolsCtrlr* tools_;
    ToolsPanelController* toolsPanel_;
    tbStyleCategs* styleCategs_;
    styleListCtrlr* styleList_;
    StyleIntf* styleIntf_;
    BrushesBrowserController* brushes_;
    TextureChooser* textures_;
    PatternChooser* patterns_;
    PreviewImagesBrowser* previewPhotos_;
    Menu* menu_;
    // Holds placeholder_ and scrollArea_; the one shown depends on whether a project is open.
    QStackedWidget* stack_;
    QLabel* placeholder_;
    QScrollArea* scrollArea_;
    QLabel* status_;
    QProgressBar* progress_;
    // Ranges from 0 to 100: the share of the painting that covers the photo.
    QSlider* blend_;
    QLabel* blendText_;
    QToolButton* zoomOut_;
    QToolButton* zoomIn_;
    QLabel* zoomText_;
};

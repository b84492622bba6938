/*
 * Assembles the main window: a stacked centre showing either a placeholder text or the paint view
 * in a scroll area, the tools and style panels, the menus, a status line with blend and zoom
 * controls, and the brush, texture and pattern choosers. The constructor creates the parts in
 * dependency order, because later parts take references to earlier ones. It then subscribes to hub
 * notifications and controller signals that keep the centre, the view controls and the status text
 * in step. Replacing the core is bracketed by coreWillBeReplaced and coreReplaced. A dropped file
 * is opened through the menu after the drop has returned.
 */
#include "MainWindow.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "AppController.h"
#include "BrushesBrowserController.h"
#include "ChooserSheets.h"
#include "ColorThumbsBrowserView.h"
#include "NotificationHub.h"
#include "PreviewImagesBrowser.h"
#include "SegmentedControl.h"
#include "StyleIntf.h"
#include "StylePreview.h"
#include "ToolsPanelController.h"
#include "domain/Atelier.h"
#include "menu.h"
#include "paintView.h"
#include "paintViewController.h"
#include "styleListCtrlr.h"
#include "tbStyleCategs.h"
#include "tbToolsCtrlr.h"

namespace {

// Returns the first local file among the URLs and skips the others. An empty result means nothing
// usable, which both drag handlers treat as a refusal.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return QString();
}

}  // namespace

MainWindow::MainWindow(Prompts& prompts) {
    setWindowTitle(QStringLiteral("Corvina"));
    setAcceptDrops(true);

    // The app controller comes first because Menu takes it by reference; it receives the menu
    // later through setMenu.
    app_ = new AppController(*this, prompts);
    paintViewController_ = new PaintViewController(this);
    paintViewController_->setSheetParent(this);

    paintView_ = new PaintView;
    scrollArea_ = new QScrollArea;
    scrollArea_->setWidget(paintView_);
    scrollArea_->setAlignment(Qt::AlignCenter);
    scrollArea_->setBackgroundRole(QPalette::Dark);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    placeholder_ = new QLabel;
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setWordWrap(true);
    placeholder_->setMargin(24);
    stack_ = new QStackedWidget;
    stack_->addWidget(placeholder_);
    stack_->addWidget(scrollArea_);
    setCentralWidget(stack_);

    // The tool bar, the style categories and the style list must exist before the tools panel
    // takes their controls and before the menus are built from their items.
    tools_ = new tbToolsCtrlr(this);
    toolsPanel_ = new ToolsPanelController(*this, tools_->toolsControl);
    styleCategs_ = new tbStyleCategs(this);
    styleList_ = new styleListCtrlr(this);
    toolsPanel_->addStyleChooser(styleCategs_->stylesCategControl, styleList_->stylesView);
    menu_ = new Menu(*this, *paintView_, *paintViewController_, *app_, *toolsPanel_, prompts);
    app_->setMenu(menu_);
    menu_->buildMenus(*menuBar(),
                      {tools_->itemMenuAuto, tools_->itemMenuPattern, tools_->itemMenuFree, tools_->itemMenuEraser});
    menu_->buildCategoryMenu(*menuBar(), styleCategs_->menuItems());
    // The status line must be built before StyleIntf, which is handed the status_ and progress_
    // widgets that makeStatusLine creates.
    statusBar()->addWidget(makeStatusLine(), 1);
    styleIntf_ = new StyleIntf(*toolsPanel_, prompts, status_, progress_);
    // addStyleViews takes its host widgets from styleIntf_, so it runs only after StyleIntf
    // exists.
    addStyleViews(prompts);

    NotificationHub& hub = NotificationHub::instance();
    hub.observe(Notification::NeedsRepaintAll, this, [this](QObject*, const QVariantMap&) {
        showCanvasOrPlaceholder();
        synchronizeViewControls();
        // Apply-all and closing change the undo history without a gesture.
        updateStatusInformation();
    });
    hub.observe(Notification::ProjectStarted, this, [this](QObject*, const QVariantMap&) {
        showCanvasOrPlaceholder();
        updateStatusInformation();
    });
    hub.observe(Notification::UpdateStatusInformation, this,
                [this](QObject*, const QVariantMap&) { updateStatusInformation(); });
    // Zoom and both blend signals all refresh the same status-line controls.
    connect(paintViewController_, &PaintViewController::zoomChanged, this, &MainWindow::synchronizeViewControls);
    connect(paintViewController_, &PaintViewController::alphaBlendChanged, this, &MainWindow::synchronizeViewControls);
    connect(paintViewController_, &PaintViewController::alphaBlendEnabledChanged, this,
            &MainWindow::synchronizeViewControls);
    // qOverload selects the argument-free update(), so each painted slice schedules a repaint of
    // the whole view.
    connect(paintViewController_, &PaintViewController::applyAllSlicePainted, paintView_,
            qOverload<>(&QWidget::update));
    connect(app_, &AppController::coreWillBeReplaced, this, &MainWindow::coreWillBeReplaced);
    connect(app_, &AppController::coreReplaced, this, &MainWindow::coreReplaced);

    // No notification has been posted yet, so these calls fill the centre, the controls and the
    // status text once.
    showCanvasOrPlaceholder();
    synchronizeViewControls();
    updateStatusInformation();
    resize(1200, 800);
}

MainWindow::~MainWindow() = default;

void MainWindow::addStyleViews(Prompts& prompts) {
    // The palette's scroll area is parented to the host and then added to the host's layout, as
    // ColorThumbsBrowserView requires.
    auto* palette = new ColorThumbsBrowserView(styleIntf_->colorPaletteHost());
    styleIntf_->colorPaletteHost()->layout()->addWidget(palette->colorsScrollView);
    styleIntf_->stylePreviewHost()->layout()->addWidget(new StylePreview);
    previewPhotos_ = new PreviewImagesBrowser(prompts);
    styleIntf_->previewPhotosHost()->layout()->addWidget(previewPhotos_);
    connect(previewPhotos_, &PreviewImagesBrowser::rowSelected, styleIntf_, &StyleIntf::setPreviewImageRow);
    // The lambda reads the row back from styleIntf_ rather than taking it from the signal.
    connect(styleIntf_, &StyleIntf::previewImageRowChanged, previewPhotos_,
            [this] { previewPhotos_->setSelectedRow(styleIntf_->previewImageRow()); });

    // The choosers open as sheets over the tools panel.
    QWidget* toolsWindow = toolsPanel_->toolsPanel;
    brushes_ = new BrushesBrowserController(prompts, this);
    textures_ = new TextureChooser(this);
    patterns_ = new PatternChooser(this);
    // Brushes go through their controller, which is given the tools window to open over. Textures
    // and patterns open their own sheet over that same window.
    connect(styleIntf_, &StyleIntf::brushPictureClicked, brushes_,
            [this, toolsWindow] { brushes_->brushBtnClicked(toolsWindow); });
    auto openTextures = [this, toolsWindow] { textures_->open(toolsWindow); };
    auto openPatterns = [this, toolsWindow] { patterns_->open(toolsWindow); };
    // A picture click and an explicit request open the same sheet. When the sheet finishes,
    // StyleIntf is told to end it.
    connect(styleIntf_, &StyleIntf::texturePictureClicked, textures_, openTextures);
    connect(styleIntf_, &StyleIntf::textureSheetRequested, textures_, openTextures);
    connect(styleIntf_, &StyleIntf::patternPictureClicked, patterns_, openPatterns);
    connect(styleIntf_, &StyleIntf::patternSheetRequested, patterns_, openPatterns);
    connect(textures_, &QDialog::finished, styleIntf_, &StyleIntf::endTextureSheet);
    connect(patterns_, &QDialog::finished, styleIntf_, &StyleIntf::endPatternSheet);
    connect(styleIntf_, &StyleIntf::styleListReloadRequested, styleList_, &styleListCtrlr::reloadData);
}

QWidget* MainWindow::makeStatusLine() {
    status_ = new QLabel;
    progress_ = new QProgressBar;
    // Progress is a percentage from 0 to 100; the bar starts hidden.
    progress_->setRange(0, 100);
    progress_->setMaximumWidth(180);
    progress_->hide();
    blend_ = new QSlider(Qt::Horizontal);
    blend_->setRange(0, 100);
    blend_->setFixedWidth(140);
    blend_->setToolTip(QStringLiteral("How much of the painting covers the photo"));
    blendText_ = new QLabel;
    blendText_->setMinimumWidth(40);
    zoomOut_ = new QToolButton;
    zoomOut_->setText(QStringLiteral("−"));
    zoomOut_->setToolTip(QStringLiteral("Zoom Out"));
    zoomIn_ = new QToolButton;
    zoomIn_->setText(QStringLiteral("+"));
    zoomIn_->setToolTip(QStringLiteral("Zoom In"));
    zoomText_ = new QLabel;
    zoomText_->setMinimumWidth(44);
    zoomText_->setAlignment(Qt::AlignCenter);

    // Moving the slider sets the blend in the controller, whose alphaBlendChanged signal then runs
    // synchronizeViewControls.
    connect(blend_, &QSlider::valueChanged, paintViewController_, &PaintViewController::setAlphaBlend);
    connect(zoomOut_, &QToolButton::clicked, paintViewController_, &PaintViewController::zoomOut);
    connect(zoomIn_, &QToolButton::clicked, paintViewController_, &PaintViewController::zoomIn);

    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Painting over photo:")));
    layout->addWidget(blend_);
    layout->addWidget(blendText_);
    layout->addSpacing(16);
    layout->addWidget(new QLabel(QStringLiteral("Zoom:")));
    layout->addWidget(zoomOut_);
    layout->addWidget(zoomText_);
    layout->addWidget(zoomIn_);
    return line;
}

void MainWindow::showCanvasOrPlaceholder() {
    // The canvas shows only when there is a core with an open project. Without a core, the
    // placeholder explains the database failure instead of asking for a photo.
    const bool project = osk::atelierGlobal && osk::atelierGlobal->isProjectOpened();
    if (osk::atelierGlobal)
        placeholder_->setText(QStringLiteral("<p style='font-size:15pt'>Open a photo to paint it</p>"
                                             "<p>File ▸ New from Image…, File ▸ New from Clipboard,<br>"
                                             "or drop a picture on this window.</p>"));
    else
        placeholder_->setText(QStringLiteral("<p style='font-size:15pt'>Corvina could not open its database</p>"
                                             "<p>Corvina ▸ Reset Corvina… puts a new one in its place.</p>"));
    stack_->setCurrentWidget(project ? static_cast<QWidget*>(scrollArea_) : placeholder_);
}

void MainWindow::updateStatusInformation() {
    status_->setText(osk::atelierGlobal ? QString::fromStdString(osk::atelierGlobal->statusInfo()) : QString());
}

void MainWindow::synchronizeViewControls() {
    // Blocking the slider's signals keeps setValue from feeding the value back into setAlphaBlend.
    const QSignalBlocker blocker(blend_);
    blend_->setValue(paintViewController_->alphaBlend());
    blend_->setEnabled(paintViewController_->alphaBlendEnabled());
    // A blend of 35 reads "35 %"; the zoom label is formatted the same way.
    blendText_->setText(QStringLiteral("%1 %").arg(paintViewController_->alphaBlend()));
    zoomText_->setText(QStringLiteral("%1 %").arg(paintViewController_->zoom()));
    zoomIn_->setEnabled(paintViewController_->zoomInAllowed());
    zoomOut_->setEnabled(paintViewController_->zoomOutAllowed());
}

// The paint view controller drops its hold on the core before the core goes away.
void MainWindow::coreWillBeReplaced() { paintViewController_->forgetCore(); }

void MainWindow::coreReplaced() {
    // With the new core in place, each part reapplies its tool, category and style to it. Only
    // then come the repaint, the status text and the menu validation.
    paintViewController_->setProgressCallback();
    tools_->reapplyTool();
    styleCategs_->reapplyCategory();
    toolsPanel_->refreshStyle();
    styleIntf_->coreReplaced();
    // Posting NeedsRepaintAll also reaches this window's own observer, which switches the centre
    // and resynchronizes the view controls.
    NotificationHub::instance().post(Notification::NeedsRepaintAll, this);
    updateStatusInformation();
    menu_->validateMenus();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // AppController decides; an ignored event leaves the window open.
    if (app_->applicationShouldTerminate())
        event->accept();
    else
        event->ignore();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags carrying a local file are accepted; others are refused.
    if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // Not inside the drop: the unsaved check and the options sheet are modal.
    QTimer::singleShot(0, this, [this, path] { menu_->openFile(path); });
}

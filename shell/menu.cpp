/*
 * Owns the menu actions and the commands behind them: starting a project from a file or the
 * clipboard, saving, closing, quitting, undo and redo, zoom, and the extra windows. A new project
 * goes through a chain of steps: the unsaved check, then loading the picture into imgBeforeSetup,
 * then a queued ShowProjectSetup that opens the options dialog, then a queued EndProjectSetup that
 * builds the project behind the wait sheet. A command held up by "Save" is parked in
 * actionAfterSave and resumed by runActionAfterSave once the save panel closes. validateMenus
 * recomputes every action's enabled state and runs on notifications, on clipboard changes and
 * before each menu opens.
 */
#include "menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>

#include "AppController.h"
#include "DatabaseResetDialog.h"
#include "NotificationHub.h"
#include "PatternBrowserWindow.h"
#include "ProjectOptionsDialog.h"
#include "Prompts.h"
#include "SavePanel.h"
#include "ToolsPanelController.h"
#include "WaitDialog.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/project.h"
#include "domain/startup.h"
#include "image/OskaImageIO.h"
#include "imageConversion.h"
#include "paintView.h"
#include "paintViewController.h"

// The order matters: index 0 is TIFF, 1 is JPEG and 2 is PNG. This matches the formats table in
// saveProject and the range used by setSelectedFileFormat.
const QStringList Menu::mFormatsList = {QStringLiteral("TIFF - Tagged Image File Format"),
                                        QStringLiteral("JPEG -  Joint Photographic Experts Group"),
                                        QStringLiteral("PNG - Portable Network Graphics")};

namespace {

// Rounds half away from zero by truncating after adding or subtracting 0.5: 2.5 gives 3, 2.4 gives
// 2 and −2.5 gives −3.
int roundHalfAway(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

// Commands need both the core and its facade; holding only one counts as holding neither.
bool coreAndFacade() { return osk::atelierGlobal && osk::atelierIntfGlobal; }
bool projectOpen() { return coreAndFacade() && osk::atelierGlobal->isProjectOpened(); }

bool clipboardHoldsImage() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

void unableToOpen(Prompts& prompts, QWidget* parent, const QString& detail) {
    prompts.inform(parent, QMessageBox::Warning, QStringLiteral("Unable to open the image"), detail,
                   QStringLiteral("OK"));
}

}  // namespace

Menu::Menu(QWidget& window, PaintView& canvas, PaintViewController& paintViewController, AppController& app,
           ToolsPanelController& tools, Prompts& prompts)
    : QObject(&window),
      window_(window),
      canvas_(canvas),
      paintViewController(paintViewController),
      app_(app),
      tools_(tools),
      prompts_(prompts) {
    // Every action is created as a direct child of this object. validateMenus finds them that way,
    // with FindDirectChildrenOnly.
    newFromImageItem = addItem(QStringLiteral("New from Image…"), QKeySequence::Open, &Menu::newFromImage);
    newFromClipboardItem = addItem(QStringLiteral("New from Clipboard"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
                                   &Menu::newFromClipboard);
    closeItem = addItem(QStringLiteral("Close"), QKeySequence::Close, &Menu::close);
    saveItem = addItem(QStringLiteral("Save"), QKeySequence::Save, &Menu::save);
    saveAsItem = addItem(QStringLiteral("Save As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &Menu::saveAs);
    quitItem = addItem(QStringLiteral("Quit Corvina"), QKeySequence::Quit, &Menu::quit);
    undoItem = addItem(QStringLiteral("Undo"), QKeySequence::Undo, &Menu::undo);
    redoItem = addItem(QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &Menu::redo);
    copyItem = addItem(QStringLiteral("Copy"), QKeySequence::Copy, &Menu::copy);
    zoomInItem = addItem(QStringLiteral("Zoom In"), QKeySequence(Qt::CTRL | Qt::Key_Plus), &Menu::zoomIn);
    // This replaces the single shortcut set by addItem with two: Ctrl+Plus and Ctrl+Equal.
    zoomInItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOutItem = addItem(QStringLiteral("Zoom Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus), &Menu::zoomOut);
    showHideToolsMenuItem =
        addItem(QStringLiteral("Tools Window"), QKeySequence(Qt::CTRL | Qt::Key_T), &Menu::showHideToolsWindow);
    // The item starts checked, matching the dock, which is shown when it is created.
    showHideToolsMenuItem->setCheckable(true);
    showHideToolsMenuItem->setChecked(true);
    resetDatabaseItem = addItem(QStringLiteral("Reset Corvina…"), QKeySequence(), &Menu::showResetStyles);
    patternsItem = addItem(QStringLiteral("Patterns…"), QKeySequence(), &Menu::showPatternBrowser);
    // The apply-all actions go straight to the controller rather than through addItem. They are
    // still children of this object, so validateMenus covers them.
    applyAllItem = new QAction(QStringLiteral("Apply All…"), this);
    applyAllItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    connect(applyAllItem, &QAction::triggered, &paintViewController, &PaintViewController::applyAll);
    // One wait sheet is created here and reused by every project set-up.
    waitSheet_ = new WaitDialog(&window_);
    repeatApplyAllItem = new QAction(QStringLiteral("Repeat Apply All"), this);
    repeatApplyAllItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(repeatApplyAllItem, &QAction::triggered, &paintViewController, &PaintViewController::repeatApplyAll);

    // The dock's own close button hides the panel too.
    connect(tools_.toolsPanel, &QDockWidget::visibilityChanged, this, [this] {
        // While the window is minimised the check mark is left alone, so minimising does not
        // uncheck the item.
        if (!window_.isMinimized()) showHideToolsMenuItem->setChecked(tools_.toolsPanel->isVisible());
    });

    NotificationHub& hub = NotificationHub::instance();
    // Set-up steps run from the hub's queue, so each one starts after the code that enqueued it
    // has returned.
    hub.observe(Notification::ShowProjectSetup, this, [this](QObject*, const QVariantMap&) { showProjectSetup(); });
    hub.observe(Notification::EndProjectSetup, this, [this](QObject*, const QVariantMap&) { endProjectSetup(); });
    hub.observe(Notification::ProjectStarted, this, [this](QObject*, const QVariantMap&) {
        // A new painting has no file yet, so the first Save asks for a path.
        mSaveFileName.clear();
        validateMenus();
    });
    for (const QString& name : {Notification::NeedsRepaintAll, Notification::UpdateStatusInformation,
                                Notification::ToolChanged})
        hub.observe(name, this, [this](QObject*, const QVariantMap&) { validateMenus(); });
    // A change to the clipboard can enable or disable "New from Clipboard".
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &Menu::validateMenus);
    connect(&paintViewController, &PaintViewController::applyAllChanged, this, &Menu::validateMenus);
    validateMenus();
}

ProjectOptionsDialog* Menu::projectOptionsSheet() const { return projectsOptionsSheet_; }
WaitDialog* Menu::waitSheet() const { return waitSheet_; }
DatabaseResetDialog* Menu::dataBaseResetWindow() const { return dataBaseResetWindow_; }
PatternBrowserWindow* Menu::patternBrowserWindow() const { return patternBrowserWindow_; }

QAction* Menu::addItem(const QString& text, const QKeySequence& shortcut, void (Menu::*action)()) {
    auto* item = new QAction(text, this);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, action);
    return item;
}

void Menu::buildMenus(QMenuBar& bar, const QList<QAction*>& toolItems) {
    QMenu* corvina = bar.addMenu(QStringLiteral("&Corvina"));
    corvina->addAction(resetDatabaseItem);
    corvina->addSeparator();
    corvina->addAction(quitItem);
    QMenu* file = bar.addMenu(QStringLiteral("&File"));
    file->addAction(newFromImageItem);
    file->addAction(newFromClipboardItem);
    file->addSeparator();
    file->addAction(closeItem);
    file->addAction(saveItem);
    file->addAction(saveAsItem);
    QMenu* edit = bar.addMenu(QStringLiteral("&Edit"));
    edit->addAction(undoItem);
    edit->addAction(redoItem);
    edit->addSeparator();
    edit->addAction(copyItem);
    QMenu* view = bar.addMenu(QStringLiteral("&View"));
    view->addAction(zoomInItem);
    view->addAction(zoomOutItem);
    view->addSeparator();
    view->addAction(showHideToolsMenuItem);
    view->addAction(patternsItem);
    QMenu* paint = bar.addMenu(QStringLiteral("&Paint"));
    paint->addAction(applyAllItem);
    paint->addAction(repeatApplyAllItem);
    paint->addSeparator();
    paint->addActions(toolItems);
    // Enabled states are recomputed just before any of these menus opens.
    for (QMenu* menu : {corvina, file, edit, view, paint}) connect(menu, &QMenu::aboutToShow, this, &Menu::validateMenus);
}

void Menu::buildCategoryMenu(QMenuBar& bar, const QList<QAction*>& categoryItems) {
    bar.addMenu(QStringLiteral("C&ategory"))->addActions(categoryItems);
}

// ---- starting a project ---------------------------------------------------------------------------

void Menu::afterUnsavedCheck(ActionAfterSave followUp, const std::function<void()>& action) {
    // On "Save", the follow-up is parked and the save panel opens; the action runs later only if
    // the save succeeds. On "Don't Save", or when nothing is modified, the action runs now. Cancel
    // does nothing.
    switch (checkSaveBeforeClose()) {
        case SavePainting:
            actionAfterSave = followUp;
            showSavePanel();
            break;
        case DiscardPainting:
        case NothingToSave:
            action();
            break;
        default:
            break;
    }
}

void Menu::newFromImage() { afterUnsavedCheck(OpenImageAfterSave, [this] { doOpenImage(); }); }

void Menu::doOpenImage() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (prompts_.chooseImageFile(&window_, path)) startProjectWithImageFile(path);
}

bool Menu::openFile(const QString& path) {
    bool started = false;
    // The path is stored before the check, because a detour through the save panel opens the file
    // from pendingOpenPath_.
    pendingOpenPath_ = path;
    // started is set only when the lambda runs now. After a Save detour, the file is opened
    // through pendingOpenPath_ and false is returned.
    afterUnsavedCheck(OpenFileAfterSave, [this, &started, path] { started = startProjectWithImageFile(path); });
    return started;
}

// Returns true once the picture is loaded and set-up is requested, before the user has accepted
// any options.
bool Menu::startProjectWithImageFile(const QString& path) {
    osk::ImageRGBA picture;
    if (!loadImage(path, picture)) {
        unableToOpen(prompts_, &window_, QDir::toNativeSeparators(path));
        return false;
    }
    // The source name feeds the suggested save name: a file named "Beach.day.jpg" gives "Beach.day
    // painting".
    sourceName_ = QFileInfo(path).completeBaseName();
    setupProjectDialog(picture);
    return true;
}

void Menu::newFromClipboard() { afterUnsavedCheck(NewFromClipboardAfterSave, [this] { doNewFromClipboard(); }); }

void Menu::doNewFromClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    osk::ImageRGBA picture;
    // The checks short-circuit, so imageData is read only when the clipboard reports an image. A
    // null or empty picture leaves the target untouched and fails.
    if (!data || !data->hasImage() || !createImageRGBAFromQImage(qvariant_cast<QImage>(data->imageData()), picture)) {
        unableToOpen(prompts_, &window_, QStringLiteral("The clipboard holds no picture."));
        return;
    }
    // With no source name, the save suggestion falls back to "Painting".
    sourceName_.clear();
    setupProjectDialog(picture);
}

void Menu::setupProjectDialog(osk::ImageRGBA& picture) {
    // The swap moves the picture into imgBeforeSetup, and the caller's object takes whatever was
    // held there before.
    imgBeforeSetup.swap(picture);
    mProjectOriginalWidth = mProjectWidth = static_cast<int>(imgBeforeSetup.width);
    mProjectOriginalHeight = mProjectHeight = static_cast<int>(imgBeforeSetup.height);
    // The defaults are the full original size, an opaque white background and a separate canvas.
    mProjectColor32 = 0xFFFFFFFF;
    mPaintOnSameImage = false;
    emit projectOptionsChanged();
    // An empty picture sets no aspect and opens no sheet. mAspect must be set before the width and
    // height setters divide by it.
    if (mProjectOriginalWidth >= 1 && mProjectOriginalHeight >= 1) {
        // For a 1600×1200 picture the aspect is 1600 / 1200 ≈ 1.333.
        mAspect = static_cast<double>(mProjectOriginalWidth) / mProjectOriginalHeight;
        NotificationHub::instance().enqueue(Notification::ShowProjectSetup, this);
    }
}

void Menu::showProjectSetup() {
    // A picture dropped by a cancel in the meantime ends the chain here.
    if (!imgBeforeSetup.isValid()) return;
    // The dialog and its finished connection are made once; open() shows it window-modal without
    // blocking this call.
    if (!projectsOptionsSheet_) {
        projectsOptionsSheet_ = new ProjectOptionsDialog(*this, &window_);
        connect(projectsOptionsSheet_, &QDialog::finished, this,
                [this](int result) { projectSetupClosed(result != QDialog::Accepted); });
    }
    projectsOptionsSheet_->open();
}

void Menu::projectSetupClosed(bool cancelled) {
    mProjectOptionsCancelPressed = cancelled;
    // A cancel frees the picture. Accepting queues the build, so it starts after the dialog has
    // finished closing.
    if (cancelled)
        imgBeforeSetup = osk::ImageRGBA();
    else
        NotificationHub::instance().enqueue(Notification::EndProjectSetup, this);
}

void Menu::endProjectSetup() {
    if (!imgBeforeSetup.isValid()) return;
    waitSheet_->setMessage(QStringLiteral("Analyzing image. Please wait..."));
    waitSheet_->show();
    // Set-up keeps this thread busy: let the sheet appear first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const bool started = newProjectFromImage(
        imgBeforeSetup, 1.0f, [this](int& width, int& height, bool& paintOnSameImage, unsigned& background) {
            width = mProjectWidth;
            height = mProjectHeight;
            paintOnSameImage = mPaintOnSameImage;
            background = mProjectColor32;
            return !mProjectOptionsCancelPressed;
        });
    waitSheet_->hide();
    waitSheet_->setMessage(WaitDialog::kDefaultMessage);
    // The source picture is freed whether the build worked or not.
    imgBeforeSetup = osk::ImageRGBA();
    if (started) {
        emit saveAllowedChanged();
        // ProjectStarted clears the save name and revalidates the menus through the observer
        // registered in the constructor.
        NotificationHub::instance().post(Notification::ProjectStarted, this);
    } else {
        NotificationHub::instance().post(Notification::NeedsRepaintAll, this);
        prompts_.inform(&window_, QMessageBox::Warning, QStringLiteral("It was impossible to load image. Try another format"),
                        QString(), QStringLiteral("OK"));
    }
}

void Menu::projectSelectBackgroundColor() {
    QColor color = projectBackgroundColor();
    // The colour chooser is parented to the options sheet while it is visible, so the chooser
    // stacks over it.
    QWidget* parent = projectsOptionsSheet_ && projectsOptionsSheet_->isVisible()
                          ? static_cast<QWidget*>(projectsOptionsSheet_.data())
                          : &window_;
    if (prompts_.chooseColor(parent, color, QStringLiteral("Background Colour"))) handleColorPicked(color);
}

void Menu::handleColorPicked(const QColor& color) {
    const auto byte = [](float component) { return static_cast<unsigned>(component * 255.0f); };
    // The colour is packed as alpha, blue, green, red from the top byte down. Pure red (1, 0, 0)
    // gives 0xFF0000FF. Components are truncated, so 0.5 becomes 127.
    mProjectColor32 = 0xFF000000u | (byte(color.blueF()) << 16) | (byte(color.greenF()) << 8) | byte(color.redF());
    emit projectOptionsChanged();
}

QColor Menu::projectBackgroundColor() const {
    // This reverses the packing of handleColorPicked: red comes from the low byte, and the alpha
    // byte is ignored.
    return QColor(static_cast<int>(mProjectColor32 & 0xFF), static_cast<int>((mProjectColor32 >> 8) & 0xFF),
                  static_cast<int>((mProjectColor32 >> 16) & 0xFF));
}

void Menu::setProjectWidth(int width) {
    mProjectWidth = width;
    // The height follows the aspect. At 4:3, a width of 800 gives 600. A width of 50 gives 38,
    // which then fails the minimum and becomes a height of 100 and a width of 133.
    mProjectHeight = roundHalfAway(width / mAspect);
    // Minimum first, then maximum, so when both limits conflict the maximum wins.
    adjustMinWidthAndMinHeight();
    adjustMaxWidthAndMaxHeight();
    emit projectOptionsChanged();
}

void Menu::setProjectHeight(int height) {
    mProjectHeight = height;
    // The width follows the aspect: a height of 600 at 4:3 gives 800 before the limits are
    // applied.
    mProjectWidth = roundHalfAway(height * mAspect);
    adjustMinWidthAndMinHeight();
    adjustMaxWidthAndMaxHeight();
    emit projectOptionsChanged();
}

void Menu::setProjectPaintOnTheSameImage(bool paintOnSameImage) {
    // Setting the same value again sends no signal.
    if (mPaintOnSameImage == paintOnSameImage) return;
    mPaintOnSameImage = paintOnSameImage;
    emit projectOptionsChanged();
}

// The shorter side is at least 100 pixels.
void Menu::adjustMinWidthAndMinHeight() {
    // The shorter side is raised to 100 and the other side follows the aspect. At 4:3, a size of
    // 80×60 becomes 133×100.
    if (mProjectWidth >= 100 && mProjectHeight >= 100) return;
    if (mProjectWidth < mProjectHeight) {
        mProjectWidth = 100;
        mProjectHeight = roundHalfAway(100 / mAspect);
    } else {
        mProjectHeight = 100;
        mProjectWidth = roundHalfAway(100 * mAspect);
    }
}

// Neither side is longer than a picture the engine reads, so that the painting can
// be made at all.
void Menu::adjustMaxWidthAndMaxHeight() {
    const int longest = static_cast<int>(osk::kMaxImageSide);
    // The longer side is cut to the engine's limit and the other side follows the aspect. std::max
    // keeps a very thin side at 1 pixel or more.
    if (mProjectWidth <= longest && mProjectHeight <= longest) return;
    if (mProjectWidth >= mProjectHeight) {
        mProjectWidth = longest;
        mProjectHeight = std::max(1, roundHalfAway(longest / mAspect));
    } else {
        mProjectHeight = longest;
        mProjectWidth = std::max(1, roundHalfAway(longest * mAspect));
    }
}

// ---- saving ------------------------------------------------------------------------------------

void Menu::save() {
    // A plain save drops any parked follow-up. After the first save, the painting is written to
    // the last path without asking.
    actionAfterSave = NothingAfterSave;
    if (!mSaveFileName.isEmpty())
        doSave(mSaveFileName);
    else
        showSavePanel();
}

void Menu::saveAs() {
    actionAfterSave = NothingAfterSave;
    showSavePanel();
}

void Menu::setSelectedFileFormat(int index) {
    // The index is clamped to the list: −1 gives 0 and 7 gives 2.
    mSelectedFileFormatIndex = std::clamp(index, 0, static_cast<int>(mFormatsList.size()) - 1);
}

void Menu::showSavePanel() {
    QString suggestion = mSaveFileName;
    if (suggestion.isEmpty()) {
        // A photo named Beach suggests "Beach painting" in the user's Pictures folder, with the
        // extension of the selected format.
        const QString name = sourceName_.isEmpty() ? QStringLiteral("Painting") : sourceName_ + QStringLiteral(" painting");
        suggestion = QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
                         .filePath(name + QLatin1Char('.') + SavePanel::fileType(mSelectedFileFormatIndex));
    }
    SaveChoice choice{suggestion, mSelectedFileFormatIndex, mJpegQuality};
    bool saved = false;
    // A cancelled panel leaves saved false, so runActionAfterSave drops every follow-up except
    // quitting.
    if (prompts_.chooseSavePath(&window_, choice)) {
        setSelectedFileFormat(choice.formatIndex);
        // The JPEG quality is kept between 1 and 100 and reused by later saves.
        mJpegQuality = std::clamp(choice.jpegQuality, 1, 100);
        saved = doSave(choice.path);
    }
    runActionAfterSave(saved);
}

// A painting that was not saved is never given up for the next command; quitting
// asks again instead.
void Menu::runActionAfterSave(bool saved) {
    const ActionAfterSave followUp = actionAfterSave;
    // The follow-up is cleared before it runs, so any command started from here begins with
    // nothing pending.
    actionAfterSave = NothingAfterSave;
    if (followUp == QuitAfterSave) {
        // Quitting goes ahead even after a failed or cancelled save, because closing the window
        // runs the unsaved check again.
        quit();
        return;
    }
    if (!saved) return;
    switch (followUp) {
        case NewFromClipboardAfterSave:
            doNewFromClipboard();
            break;
        case OpenImageAfterSave:
            doOpenImage();
            break;
        case CloseProjectAfterSave:
            doCloseProject();
            break;
        case OpenFileAfterSave:
            startProjectWithImageFile(pendingOpenPath_);
            break;
        case ResetDatabaseAfterSave:
            app_.resetDb();
            break;
        default:
            break;
    }
}

bool Menu::doSave(const QString& path) {
    if (!projectOpen()) return false;
    bool saved = false;
    try {
        // An exception from the engine is treated as a failed save.
        saved = saveProject(path, mSelectedFileFormatIndex, mJpegQuality);
    } catch (const std::exception&) {
        saved = false;
    }
    // A failed save keeps the painting open and modified, and the user is told the path it could
    // not write to.
    if (!saved) {
        prompts_.inform(&window_, QMessageBox::Warning, QStringLiteral("Unable to save the painting"),
                        QStringLiteral("The painting could not be written to\n\"%1\".\nIt is still open: try another "
                                       "folder or format.")
                            .arg(QDir::toNativeSeparators(path)),
                        QStringLiteral("OK"));
        return false;
    }
    osk::Project& project = osk::atelierGlobal->project();
    // Clearing the modified flag makes the next close or quit skip the question.
    project.setModified(false);
    project.setWorkspaceSaved(false);
    // Later plain saves write to this path without showing the panel.
    mSaveFileName = path;
    return true;
}

void Menu::copy() {
    if (!projectOpen()) return;
    // The clipboard gets the picture at the view's current zoom, while saving always renders at
    // zoom 1.
    const QImage picture = destinationImageFlipped();
    if (!picture.isNull()) QGuiApplication::clipboard()->setImage(picture);
}

bool Menu::saveAllowed() const { return projectOpen(); }

// ---- closing and quitting -------------------------------------------------------------------------

int Menu::checkSaveBeforeClose() {
    // Without a core and its facade, nothing is asked and the caller goes ahead.
    if (!coreAndFacade()) return DiscardPainting;
    if (!osk::atelierGlobal->isProjectOpened() || !osk::atelierGlobal->project().modified()) return NothingToSave;
    const int answer = prompts_.alert(
        &window_, Alert{QMessageBox::Warning, QStringLiteral("Painting not saved.\nWould you like to save before closing?"),
                        QStringLiteral("If you choose \"Don't Save\", your painting will be lost"),
                        {{QStringLiteral("Save"), QMessageBox::AcceptRole},
                         {QStringLiteral("Don't Save"), QMessageBox::DestructiveRole},
                         {QStringLiteral("Cancel"), QMessageBox::RejectRole}}});
    // The answer is the index of the chosen button in the order listed above. Any other value,
    // such as a dismissed alert, counts as cancel.
    switch (answer) {
        case 0:
            return SavePainting;
        case 1:
            return DiscardPainting;
        default:
            return CancelAction;
    }
}

void Menu::close() { afterUnsavedCheck(CloseProjectAfterSave, [this] { doCloseProject(); }); }

void Menu::doCloseProject() {
    if (osk::atelierGlobal) osk::atelierGlobal->close();
    // A repaint is posted so the views drop the closed painting, and the save state is
    // re-announced.
    NotificationHub::instance().post(Notification::NeedsRepaintAll, this);
    emit saveAllowedChanged();
}

void Menu::checkSaveAndQuitApp() {
    switch (checkSaveBeforeClose()) {
        case SavePainting:
            actionAfterSave = QuitAfterSave;
            showSavePanel();
            break;
        case DiscardPainting:
            // Clearing the modified flag lets the unsaved check that runs on window close pass
            // without asking again.
            if (projectOpen()) osk::atelierGlobal->project().setModified(false);
            quit();
            break;
        case NothingToSave:
            quit();
            break;
        default:
            break;
    }
}

// Asks the window to close once this command is over; closing runs the unsaved check.
void Menu::quit() {
    // Posting the close lets the current command and its dialogs unwind before the window closes.
    QTimer::singleShot(0, &window_, [this] { window_.close(); });
}

void Menu::resetDatabase() { afterUnsavedCheck(ResetDatabaseAfterSave, [this] { app_.resetDb(); }); }

// ---- other commands --------------------------------------------------------------------------------

void Menu::undo() { historyStep(&osk::AeIntf::undo); }

void Menu::redo() { historyStep(&osk::AeIntf::redo); }

// The step is the facade's undo or redo. It fills rect with the changed area, and only that area
// is marked dirty.
void Menu::historyStep(void (osk::AeIntf::*step)(osk::Rect<int>&)) {
    if (!projectOpen()) return;
    osk::Rect<int> rect(osk::Rect<int>::Empty);
    try {
        (osk::atelierIntfGlobal.get()->*step)(rect);
    } catch (const std::runtime_error&) {
        return;  // nothing to undo or redo
    }
    canvas_.markDirty(rect);
    // UpdateStatusInformation also reruns validateMenus, which updates whether undo and redo are
    // available.
    NotificationHub::instance().post(Notification::UpdateStatusInformation, this);
}

void Menu::zoomIn() {
    if (projectOpen()) paintViewController.zoomIn();
}

void Menu::zoomOut() {
    if (projectOpen()) paintViewController.zoomOut();
}

void Menu::showHideToolsWindow() {
    // The menu item is set from the new state directly, since visibilityChanged skips it while the
    // window is minimised.
    const bool show = tools_.toolsPanel->isHidden();
    tools_.toolsPanel->setVisible(show);
    showHideToolsMenuItem->setChecked(show);
}

void Menu::showResetStyles() {
    // The dialog and its buttons are wired once. The reset button goes through the unsaved check
    // in resetDatabase.
    if (!dataBaseResetWindow_) {
        dataBaseResetWindow_ = new DatabaseResetDialog(app_, &window_);
        connect(dataBaseResetWindow_->resetButton(), &QPushButton::clicked, this, &Menu::resetDatabase);
        connect(dataBaseResetWindow_->closeButton(), &QPushButton::clicked, this, &Menu::endResetStylesSheet);
    }
    // The dialog is brought in line with the current state each time it is shown.
    dataBaseResetWindow_->synchronize();
    dataBaseResetWindow_->open();
}

void Menu::showPatternBrowser() {
    if (!patternBrowserWindow_) {
        patternBrowserWindow_ = new PatternBrowserWindow(prompts_, &window_);
        // The browser drops its hold on the core before a replacement and resynchronises after it.
        connect(&app_, &AppController::coreWillBeReplaced, patternBrowserWindow_, &PatternBrowserWindow::forgetCore);
        connect(&app_, &AppController::coreReplaced, patternBrowserWindow_, &PatternBrowserWindow::synchronize);
    }
    patternBrowserWindow_->show();
    patternBrowserWindow_->raise();
    patternBrowserWindow_->activateWindow();
}

void Menu::endResetStylesSheet() {
    if (dataBaseResetWindow_) dataBaseResetWindow_->accept();
}

// ---- availability ----------------------------------------------------------------------------------

bool Menu::validateUserInterfaceItem(const QAction* item) const {
    // The checks run in this order: reset is always on, then checks that need only the core, then
    // checks that need an open project. Any other action, tool items included, stays enabled.
    if (item == resetDatabaseItem) return true;
    const bool core = coreAndFacade();
    if (item == newFromClipboardItem) return core && clipboardHoldsImage();
    if (item == newFromImageItem || item == patternsItem) return core;
    const bool project = projectOpen();
    if (item == copyItem || item == saveItem || item == saveAsItem || item == zoomInItem || item == zoomOutItem)
        return project;
    if (item == undoItem || item == redoItem) {
        if (!project) return false;
        const auto& history = osk::atelierGlobal->project().undoQueue();
        // Undo and redo are enabled only when the project has an undo queue that has steps to go
        // back or forward.
        return history && (item == undoItem ? history->canUndo() : history->canRedo());
    }
    if (item == applyAllItem || item == repeatApplyAllItem) return paintViewController.applyAllAllowed();
    return true;
}

void Menu::validateMenus() {
    for (QAction* item : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        item->setEnabled(validateUserInterfaceItem(item));
    // Without a core the tools panel is hidden and unchecked. It is not shown again automatically
    // when a core appears.
    if (!coreAndFacade() && !tools_.toolsPanel->isHidden()) {
        tools_.toolsPanel->hide();
        showHideToolsMenuItem->setChecked(false);
    }
}

// ---- bridges to the engine -------------------------------------------------------------------------

bool loadImage(const QString& path, osk::ImageRGBA& image) {
    try {
        // The path goes through QFile::encodeName to the local 8-bit encoding. Exceptions and
        // invalid images both count as failure.
        return oskaImageIO.loadImage(QFile::encodeName(path).toStdString(), image) && image.isValid();
    } catch (const std::exception&) {
        return false;
    }
}

bool newProjectFromImage(osk::ImageRGBA& picture, float scale,
                         const std::function<bool(int&, int&, bool&, unsigned&)>& askOptions) {
    if (!osk::atelierGlobal || !picture.isValid()) return false;
    osk::Atelier& core = *osk::atelierGlobal;
    // Any open project is closed first. The unsaved check has already happened in the menu
    // commands.
    if (core.isProjectOpened()) core.close();
    try {
        if (!core.newProject(osk::workspaceFolderPath, picture, scale, true, askOptions)) return false;
    } catch (const std::exception&) {
        // A project that threw during creation, or one that is not set up, is closed before
        // returning false.
        core.close();
        return false;
    }
    // A picture whose features could not be computed gives a project that cannot paint.
    if (!core.project().isSetUp()) {
        core.close();
        return false;
    }
    return true;
}

bool saveProject(const QString& path, int formatIndex, int jpegQuality) {
    if (!projectOpen() || formatIndex < 0 || formatIndex >= Menu::mFormatsList.size()) return false;
    static const int formats[] = {osk::EncodingFormat::TIFF, osk::EncodingFormat::JPEG, osk::EncodingFormat::PNG};
    osk::AeIntf& facade = *osk::atelierIntfGlobal;
    const float zoom = facade.zoomFactor();
    // The zoom is forced to 1 so the painting is blended at full size. It is restored on both
    // paths, and the exception is rethrown for doSave to catch.
    facade.zoomFactor(1.0f);
    osk::ImageRGBAPtr picture;
    try {
        const osk::Point<int> size = facade.size();
        // The rectangle is inclusive: a 1000×800 painting is requested as (0, 0, 999, 799).
        picture = facade.blendedImage(osk::Rect<int>(0, 0, size.x - 1, size.y - 1));
    } catch (...) {
        facade.zoomFactor(zoom);
        throw;
    }
    facade.zoomFactor(zoom);
    if (!picture) return false;
    // formats[] follows the order of mFormatsList, so the index checked above picks the matching
    // encoder.
    osk::EncodingFormat format{formats[formatIndex]};
    format.jpegQuality = jpegQuality;
    return oskaImageIO.saveImage(QFile::encodeName(path).toStdString(), *picture, format);
}

QImage destinationImageFlipped() {
    if (!projectOpen()) return QImage();
    osk::AeIntf& facade = *osk::atelierIntfGlobal;
    const osk::Point<int> size = facade.size();
    // The size is scaled by the current zoom. At zoom 0.5, a 1000×800 painting gives 500×400,
    // requested as (0, 0, 499, 399).
    const int width = roundHalfAway(size.x * static_cast<double>(facade.zoomFactor()));
    const int height = roundHalfAway(size.y * static_cast<double>(facade.zoomFactor()));
    const osk::ImageRGBAPtr picture = facade.blendedImage(osk::Rect<int>(0, 0, width - 1, height - 1));
    return picture ? createQImageFromImageRGBA(*picture) : QImage();
}

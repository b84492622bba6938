// The document commands: a new painting from an image file or the clipboard (with
// the project-options sheet and the wait sheet), save and save as, copy, close, quit
// with the unsaved-painting check, undo, redo, zoom, the tools window and the
// database-reset sheet; and which of them are available.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "image/ImageRGBA.h"

class QAction;
class QImage;
class QMenu;
class QMenuBar;
class QWidget;
class AppController;
class DatabaseResetDialog;
class PatternBrowserWindow;
class PaintView;
class PaintViewController;
class ProjectOptionsDialog;
class Prompts;
class ToolsPanelController;
class WaitDialog;
namespace osk {
class AeIntf;
}

class Menu : public QObject {
    Q_OBJECT
    Q_PROPERTY(int projectWidth READ projectWidth WRITE setProjectWidth NOTIFY projectOptionsChanged)
    Q_PROPERTY(int projectHeight READ projectHeight WRITE setProjectHeight NOTIFY projectOptionsChanged)
    Q_PROPERTY(int projectOriginalWidth READ projectOriginalWidth NOTIFY projectOptionsChanged)
    Q_PROPERTY(int projectOriginalHeight READ projectOriginalHeight NOTIFY projectOptionsChanged)
    Q_PROPERTY(bool projectPaintOnTheSameImage READ projectPaintOnTheSameImage WRITE setProjectPaintOnTheSameImage
                   NOTIFY projectOptionsChanged)
    Q_PROPERTY(QColor projectBackgroundColor READ projectBackgroundColor NOTIFY projectOptionsChanged)
    Q_PROPERTY(bool saveAllowed READ saveAllowed NOTIFY saveAllowedChanged)

public:
    // What follows once the save panel closed.
    enum ActionAfterSave {
        NothingAfterSave = 0,
        QuitAfterSave = 1,
        NewFromClipboardAfterSave = 2,
        OpenImageAfterSave = 3,
        CloseProjectAfterSave = 4,
        OpenFileAfterSave = 5,       // a file dropped or named on the command line
        ResetDatabaseAfterSave = 6,  // the reset button of the database-reset sheet
    };
    // The answers of the unsaved-painting check.
    enum SaveCheck { CancelAction = 0, DiscardPainting = 1, NothingToSave = 3, SavePainting = 2 };

    Menu(QWidget& window, PaintView& canvas, PaintViewController& paintViewController, AppController& app,
         ToolsPanelController& tools, Prompts& prompts);

    // Fills the window's menu bar; the tool bar's menu items go into the Paint menu.
    void buildMenus(QMenuBar& bar, const QList<QAction*>& toolItems);
    // The category bar's menu items, after the others.
    void buildCategoryMenu(QMenuBar& bar, const QList<QAction*>& categoryItems);

    // Starting a project.
    void newFromImage();
    void doOpenImage();
    // A file dropped on the window or named on the command line; asks about an
    // unsaved painting first.
    bool openFile(const QString& path);
    bool startProjectWithImageFile(const QString& path);
    void newFromClipboard();
    void doNewFromClipboard();
    // The picture waits in imgBeforeSetup for the project-options sheet.
    void setupProjectDialog(osk::ImageRGBA& picture);
    void projectSelectBackgroundColor();
    void handleColorPicked(const QColor& color);

    int projectWidth() const { return mProjectWidth; }
    int projectHeight() const { return mProjectHeight; }
    int projectOriginalWidth() const { return mProjectOriginalWidth; }
    int projectOriginalHeight() const { return mProjectOriginalHeight; }
    bool projectPaintOnTheSameImage() const { return mPaintOnSameImage; }
    QColor projectBackgroundColor() const;
    void setProjectWidth(int width);
    void setProjectHeight(int height);
    void setProjectPaintOnTheSameImage(bool paintOnSameImage);

    // Saving.
    void save();
    void saveAs();
    void setSelectedFileFormat(int index);
    bool doSave(const QString& path);
    void copy();
    int jpegQuality() const { return mJpegQuality; }
    const QString& saveFileName() const { return mSaveFileName; }
    bool saveAllowed() const;
    static const QStringList mFormatsList;

    // Closing and quitting.
    int checkSaveBeforeClose();
    void close();
    void doCloseProject();
    void checkSaveAndQuitApp();
    // The reset button of the database-reset sheet.
    void resetDatabase();

    void undo();
    void redo();
    void zoomIn();
    void zoomOut();
    void showHideToolsWindow();
    void showResetStyles();
    void showPatternBrowser();
    void endResetStylesSheet();

    bool validateUserInterfaceItem(const QAction* item) const;
    // Enables every command by validateUserInterfaceItem.
    void validateMenus();

    ProjectOptionsDialog* projectOptionsSheet() const;
    WaitDialog* waitSheet() const;
    DatabaseResetDialog* dataBaseResetWindow() const;
    PatternBrowserWindow* patternBrowserWindow() const;
    bool hasPictureWaiting() const { return imgBeforeSetup.isValid(); }

    QAction* newFromImageItem;
    QAction* newFromClipboardItem;
    QAction* closeItem;
    QAction* saveItem;
    QAction* saveAsItem;
    QAction* quitItem;
    QAction* undoItem;
    QAction* redoItem;
    QAction* copyItem;
    QAction* zoomInItem;
    QAction* zoomOutItem;
    QAction* showHideToolsMenuItem;
    QAction* applyAllItem;
    QAction* repeatApplyAllItem;
    QAction* resetDatabaseItem;
    QAction* patternsItem;

signals:
    void projectOptionsChanged();
    void saveAllowedChanged();

private:
    QAction* addItem(const QString& text, const QKeySequence& shortcut, void (Menu::*action)());
    void adjustMinWidthAndMinHeight();
    void adjustMaxWidthAndMaxHeight();
    void showProjectSetup();
    void projectSetupClosed(bool cancelled);
    void endProjectSetup();
    // Shows the save panel and runs actionAfterSave when it closes.
    void showSavePanel();
    void runActionAfterSave(bool saved);
    void quit();
    // Undo or redo on the facade, then the canvas and the status line.
    void historyStep(void (osk::AeIntf::*step)(osk::Rect<int>&));
    // Runs a command that replaces the painting once the user agreed (and saved).
    void afterUnsavedCheck(ActionAfterSave followUp, const std::function<void()>& action);

    QWidget& window_;
    PaintView& canvas_;
    PaintViewController& paintViewController;
    AppController& app_;
    ToolsPanelController& tools_;
    Prompts& prompts_;

    int mSelectedFileFormatIndex = 0;
    int mJpegQuality = 85;
    QString mSaveFileName;
    ActionAfterSave actionAfterSave = NothingAfterSave;
    QString pendingOpenPath_;  // the file OpenFileAfterSave opens
    QString sourceName_;       // the photo's file name, for the name the save panel suggests
    osk::ImageRGBA imgBeforeSetup;
    int mProjectOriginalWidth = 0;
    int mProjectOriginalHeight = 0;
    int mProjectWidth = 0;
    int mProjectHeight = 0;
    double mAspect = 1.0;
    bool mPaintOnSameImage = false;
    unsigned mProjectColor32 = 0xFFFFFFFF;
    bool mProjectOptionsCancelPressed = false;

    QPointer<ProjectOptionsDialog> projectsOptionsSheet_;
    WaitDialog* waitSheet_;
    QPointer<DatabaseResetDialog> dataBaseResetWindow_;
    QPointer<PatternBrowserWindow> patternBrowserWindow_;
};

// Bridges between the menu and the engine.
// Reads a picture file with the engine's reader; false when it cannot be read.
bool loadImage(const QString& path, osk::ImageRGBA& image);
// Closes the current project and starts one on the picture (which it takes). False
// when the options were cancelled, or the picture could not be set up.
bool newProjectFromImage(osk::ImageRGBA& picture, float scale,
                         const std::function<bool(int&, int&, bool&, unsigned&)>& askOptions);
// Writes the picture as the canvas shows it at full size. formatIndex indexes
// Menu::mFormatsList; jpegQuality 1..100.
bool saveProject(const QString& path, int formatIndex, int jpegQuality);
// The canvas picture at the zoom, upright.
QImage destinationImageFlipped();

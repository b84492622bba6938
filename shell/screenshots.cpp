// corvina-screenshots OUTDIR PHOTO: runs the desktop application on the offscreen
// platform with a fresh data folder, opens PHOTO, paints with the Auto tool and
// apply-all, saves the painting, and writes pictures of the main window, the
// project options, the apply-all sheet during a run, the save panel's format choice,
// the style panel, its advanced settings window for three kinds of style with the
// sample settings, the clone sheet, the brush, texture and pattern choosers, the
// colour palette, the sample photos, the style sample while it paints and finished,
// the database-reset sheet, the pattern editor with a drawn pattern and the pattern
// browser into OUTDIR. Exit code 0 only when all were written.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

#include "ApplyAllDialog.h"
#include "AppController.h"
#include "BrushesBrowserController.h"
#include "ChooserSheets.h"
#include "ColorThumbsBrowserView.h"
#include "DatabaseResetDialog.h"
#include "MainWindow.h"
#include "NotificationHub.h"
#include "PatternBrowserWindow.h"
#include "PatternEditorView.h"
#include "PatternEditorWindow.h"
#include "PreviewImagesBrowser.h"
#include "ProjectOptionsDialog.h"
#include "Prompts.h"
#include "SavePanel.h"
#include "StyleIntf.h"
#include "StylePanel.h"
#include "StylePreview.h"
#include "ToolsPanelController.h"
#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "domain/startup.h"
#include "domain/thumbnailColorsBrowser.h"
#include "objects/style.h"
#include "objects/styleSample.h"
#include "menu.h"
#include "patternEditorController.h"
#include "paintView.h"
#include "paintViewController.h"
#include "tbToolsCtrlr.h"

namespace {

// Every progress and failure message goes to standard error.
QTextStream err(stderr);

// Polls done, letting events run for up to 20 ms per round, and gives up after milliseconds (by
// default 60000, one minute). The predicate is tested before the clock, so a condition that
// already holds returns at once.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void settle() {
    // Five rounds, because events handled in one round can post more: deferred layouts, repaints
    // and queued notifications.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A sheet drawn over its window, the way the user sees it.
QImage sheetOver(QWidget& window, QWidget& sheet) {
    const QPixmap shown = window.grab();
    const QPixmap top = sheet.grab();
    // Sheet top: an 820-pixel window gives min(60, 102) = 60; a 400-pixel one gives 50.
    const int topEdge = std::min(60, shown.height() / 8);
    // A sheet taller than its window hangs below it, as on the screen.
    QPixmap base(shown.width(), std::max(shown.height(), topEdge + top.height() + 12));
    base.fill(Qt::white);
    QPainter painter(&base);
    painter.drawPixmap(0, 0, shown);
    // The window is dimmed with translucent black, and a shadow is offset by (3, 5) under the
    // sheet, which is centred horizontally.
    painter.fillRect(shown.rect(), QColor(0, 0, 0, 50));
    const QPoint at((base.width() - top.width()) / 2, topEdge);
    painter.fillRect(QRect(at + QPoint(3, 5), top.size()), QColor(0, 0, 0, 70));
    painter.drawPixmap(at, top);
    painter.setPen(QColor(0, 0, 0, 120));
    // The outline is drawn one pixel inside the sheet's edges.
    painter.drawRect(QRect(at, top.size()).adjusted(0, 0, -1, -1));
    return base.toImage();
}

// A view on its own, in a titled box as a window shows it.
QImage boxed(const QString& title, QWidget* content) {
    // addWidget reparents content into the box, so content is deleted along with page when this
    // returns.
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* box = new QGroupBox(title);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(content);
    layout->addWidget(box);
    page.show();
    settle();
    return page.grab().toImage();
}

// Answers every question the way a user following the tour would.
class TourPrompts : public Prompts {
public:
    std::function<void(SavePanel&)> onSavePanel;
    QString savePath;

    // 0 picks the first button: OK for the delete alert and Yes for the editor's question. Every
    // alert title is logged.
    int alert(QWidget*, const Alert& alert) override {
        err << "alert: " << alert.title << '\n';
        return 0;
    }
    // No file dialog is shown; the photo is opened directly through the menu.
    bool chooseImageFile(QWidget*, QString&) override { return false; }
    bool chooseSavePath(QWidget* parent, SaveChoice& choice) override {
        // Keeps the proposed file name but moves it into savePath's folder.
        choice.path = QFileInfo(savePath).dir().filePath(QFileInfo(choice.path).fileName());
        SavePanel panel(parent, choice);
        panel.show();
        settle();
        // The real panel is shown so that the hook can change it and photograph it before the
        // choice is read back.
        if (onSavePanel) onSavePanel(panel);
        choice = panel.choice();
        // The final path comes from savePath and the chosen format index, whatever name the panel
        // holds.
        choice.path = SavePanel::resolvedPath(savePath, choice.formatIndex);
        panel.hide();
        return true;
    }
    // Colour pickers are always cancelled.
    bool chooseColor(QWidget*, QColor&, const QString&) override { return false; }
};

// Waits until the live sample of the current style is painted.
void finishSample() {
    // Waits up to 300000 ms, five minutes; a style without a sample counts as finished.
    waitUntil([] {
        const auto sample = currentStyleSample();
        return !sample || sample->isReady();
    }, 300000);
}

void drag(QWidget& view, const QVector<QPointF>& points) {
    const auto send = [&view](QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
        // Each event carries the left button as its cause, and buttons is the set held after it.
        QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    };
    // Press at the first point, move through every point including the first, then release at the
    // last with no button held. sendEvent delivers synchronously, and processEvents after each
    // move lets the view draw as the stroke goes.
    send(QEvent::MouseButtonPress, points.first(), Qt::LeftButton);
    for (const QPointF& point : points) {
        send(QEvent::MouseMove, point, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    send(QEvent::MouseButtonRelease, points.last(), Qt::NoButton);
}

// Blades of grass bending to the right, one stroke each.
void drawGrass(QWidget& view) {
    for (int blade = 0; blade < 4; ++blade) {
        QVector<QPointF> points;
        // Four blades: feet at x 60, 110, 160, 210; heights alternate 150 and 175; bends 30, 42,
        // 54, 66.
        const double foot = 60 + blade * 50, height = 150 + 25 * (blade % 2), bend = 30 + blade * 12;
        for (int i = 0; i <= 24; ++i) {
            const double t = i / 24.0;
            // The bend grows with t squared. Blade 1 runs from (110, 270) to (152, 95).
            points << QPointF(foot + bend * t * t, 270 - height * t);
        }
        drag(view, points);
    }
}

// A loose spiral.
void drawSpiral(QWidget& view) {
    QVector<QPointF> points;
    for (int i = 0; i <= 80; ++i) {
        // 81 points over 3.5 turns, with the radius growing from 10 to 120 around (150, 150), so x
        // and y stay within 30 to 270.
        const double t = i / 80.0, angle = t * 3.5 * 2 * M_PI, radius = 10 + 110 * t;
        points << QPointF(150 + radius * std::cos(angle), 150 + radius * std::sin(angle));
    }
    drag(view, points);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Offscreen unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Exactly two arguments are needed; a usage error exits with 2 and every other failure with 1.
    if (arguments.size() != 3) {
        err << "usage: corvina-screenshots OUTDIR PHOTO\n";
        return 2;
    }
    const QDir out(arguments[1]);
    const QString photo = arguments[2];
    if (!QDir().mkpath(out.path())) {
        err << "cannot create " << out.path() << '\n';
        return 1;
    }
    // A fresh data folder removed on exit; the variable must be set before initAe so that the core
    // uses it.
    QTemporaryDir data;
    qputenv("CORVINA_DATA_DIR", QFile::encodeName(data.path()));
    // Reset so that a failure message describes this launch.
    osk::launchStatus = osk::LaunchUndetermined;
    osk::initAe(AppController::highlightColor());
    if (!osk::atelierGlobal) {
        err << "the application core did not start: " << osk::launchStatusMessage(osk::launchStatus).title << '\n';
        return 1;
    }

    QStringList written;
    // Only pictures that saved are recorded as written; every path is logged, marked when the
    // picture is null.
    const auto save = [&](const QImage& picture, const QString& name) {
        const QString path = out.filePath(name);
        if (picture.save(path)) written << path;
        err << (picture.isNull() ? "empty picture: " : "") << path << '\n';
    };

    // The prompts outlive the window, which is scoped so that it is destroyed before the core is
    // reset.
    TourPrompts prompts;
    {
        MainWindow window(prompts);
        window.resize(1280, 820);
        window.show();
        settle();
        Menu& menu = window.menu();
        PaintViewController& canvas = window.paintViewController();

        // The project options.
        menu.openFile(photo);
        // The project options must appear within a minute, or the run fails.
        if (!waitUntil([&] { return menu.projectOptionsSheet() && menu.projectOptionsSheet()->isVisible(); })) {
            err << "the project options did not open\n";
            return 1;
        }
        ProjectOptionsDialog& options = *menu.projectOptionsSheet();
        settle();
        save(sheetOver(window, options), QStringLiteral("project-options.png"));
        options.okButton()->click();
        // OK starts the project; the tour waits until the core reports it open.
        if (!waitUntil([] { return osk::atelierGlobal->isProjectOpened(); })) {
            err << "the project did not start\n";
            return 1;
        }
        settle();

        // Free painting with the Auto tool, across the visible part of the canvas.
        PaintView& view = window.paintView();
        // Strokes are placed in the visible part of the canvas: three wavy lines at 25, 50 and 75
        // % of its height, from 10 to 90 % of its width, wobbling by up to 8 %.
        const QRect visible = view.visibleRegion().boundingRect();
        for (int line = 0; line < 3; ++line) {
            QVector<QPointF> points;
            for (int i = 0; i <= 60; ++i) {
                const double t = i / 60.0;
                points << QPointF(visible.left() + visible.width() * (0.1 + 0.8 * t),
                                  visible.top() + visible.height() * (0.25 + 0.25 * line + 0.08 * std::sin(t * 9)));
            }
            drag(view, points);
        }
        settle();

        // Apply-all, pictured while it runs.
        // Short slices, so that the picture catches the run half way.
        canvas.setSliceSeconds(0.02);
        // Settings for a long run, so that the half-way picture can be caught.
        canvas.setApplyAllSteps(1200);
        canvas.setApplyAllDetailPasses(2);
        canvas.applyAll();
        settle();
        // applyAll has just created the sheet, so the pointer is set; the start button begins the
        // run.
        ApplyAllDialog& sheet = *canvas.applyAllSheet();
        sheet.startStopButton()->click();
        // Waits until the reported progress passes 500.
        waitUntil([&] { return canvas.applyAllProgress() > 500; });
        settle();
        save(sheetOver(window, sheet), QStringLiteral("apply-all.png"));
        // Waits up to 600000 ms, ten minutes, for the run to finish, then restores the normal
        // slice length.
        waitUntil([&] { return canvas.applyAllState() == osk::ApplyAllController::Idle; }, 600000);
        canvas.setSliceSeconds(PaintViewController::kSliceSeconds);
        sheet.closeButton()->click();
        settle();
        save(window.grab().toImage(), QStringLiteral("main-window.png"));

        // main-window-zoom-50.png is written but is not among the names checked at the end.
        canvas.setZoom(50);
        settle();
        save(window.grab().toImage(), QStringLiteral("main-window-zoom-50.png"));
        canvas.setZoom(100);
        settle();

        // The save panel with its format choice, then the painting saved as JPEG.
        prompts.savePath = out.filePath(QStringLiteral("painting"));
        prompts.onSavePanel = [&](SavePanel& panel) {
            panel.formatChoice()->setCurrentIndex(1);
            // setCurrentIndex does not emit activated, which Qt sends only for user choices, so
            // the signal is emitted by hand.
            emit panel.formatChoice()->activated(1);
            settle();
            save(sheetOver(window, panel), QStringLiteral("save-panel.png"));
        };
        menu.saveAs();
        // A failed save is logged but does not stop the tour.
        if (menu.saveFileName().isEmpty()) err << "the painting was not saved\n";

        // The style panel in the tools window, with every box the Pattern tool shows,
        // and the advanced settings of a bitmap style and of a pen-and-ink style.
        window.resize(1366, 768);
        window.toolBar().selectPatternTool();
        settle();
        save(window.grab().toImage(), QStringLiteral("tools-window.png"));
        // The style panel's scrolled view is pictured on its own.
        save(window.toolsPanel().scrolledView->grab().toImage(), QStringLiteral("style-panel.png"));
        StyleIntf& panel = window.styleIntf();
        panel.styleBtnClicked();
        finishSample();
        settle();
        save(panel.advancedWindow().grab().toImage(), QStringLiteral("advanced-settings-bitmap.png"));
        panel.StylePreviewBtnClicked();
        settle();
        save(sheetOver(panel.advancedWindow(), panel.previewSettingsSheet()), QStringLiteral("sample-settings.png"));
        panel.previewSettingsSheet().reject();
        // Changing the folder in the core does not reach the windows; the StyleFolderChanged post
        // makes them reload.
        osk::atelierGlobal->styleFolders().setCurrentById(7);
        NotificationHub::instance().post(Notification::StyleFolderChanged);
        finishSample();
        settle();
        save(panel.advancedWindow().grab().toImage(), QStringLiteral("advanced-settings-pen-and-ink.png"));
        osk::atelierGlobal->styleFolders().setCurrentById(5);
        const auto crayons = osk::atelierGlobal->styleFolders().currentFolder();
        // The element named "Blue markers" becomes current; if none has that name, the current one
        // stays.
        for (std::size_t i = 0; i < crayons->elements.size(); ++i)
            if (crayons->elements[i]->name == "Blue markers") crayons->current(static_cast<int>(i));
        NotificationHub::instance().post(Notification::StyleFolderChanged);
        finishSample();
        settle();
        save(panel.advancedWindow().grab().toImage(), QStringLiteral("advanced-settings-multicolour.png"));
        panel.CloneCurrentStyle();
        settle();
        save(sheetOver(window, panel.styleNameSheet()), QStringLiteral("clone-style.png"));
        panel.styleNameSheet().reject();
        panel.styleBtnClicked();
        // The Auto tool and another style folder are set before the choosers open.
        window.toolBar().selectAutoTool();
        osk::atelierGlobal->styleFolders().setCurrentById(3);
        NotificationHub::instance().post(Notification::StyleFolderChanged);

        // The choosers, opened from the pictures of the current brush, texture and pattern.
        emit panel.brushPictureClicked();
        settle();
        save(sheetOver(window, window.brushChooser()), QStringLiteral("brush-chooser.png"));
        // Each chooser is closed before the next one opens.
        window.brushChooser().endBrushSheet();
        emit panel.texturePictureClicked();
        settle();
        save(sheetOver(window, window.textureChooser()), QStringLiteral("texture-chooser.png"));
        window.textureChooser().accept();
        emit panel.patternPictureClicked();
        settle();
        save(sheetOver(window, window.patternChooser()), QStringLiteral("pattern-chooser.png"));
        window.patternChooser().accept();

        const auto colors = osk::atelierGlobal->colorsThumbsBrowser();
        for (const uint32_t color : {0xFFC04020u, 0xFF20A040u, 0xFF2040C0u, 0xFFE0C020u, 0xFF603018u})
            colors->addCustomColor(color);
        {
            // holder owns the palette view; the post makes it pick up the colours just added.
            QWidget holder;
            auto* palette = new ColorThumbsBrowserView(&holder);
            NotificationHub::instance().post(Notification::ColorPaletteColorAdded);
            save(boxed(QStringLiteral("Colour palette"), palette->colorsScrollView), QStringLiteral("color-palette.png"));
        }
        // boxed takes the browser into its page and deletes it with the page.
        save(boxed(QStringLiteral("Sample photos"), new PreviewImagesBrowser(prompts)),
             QStringLiteral("preview-photos.png"));

        {
            // The flag stays on only while the sample is pictured.
            osk::atelierGlobal->showingAdvancedSettings = true;
            QGroupBox box;
            auto* sample = new StylePreview;
            sample->setFixedSize(sample->sizeHint());
            (new QVBoxLayout(&box))->addWidget(sample);
            box.show();
            const std::shared_ptr<osk::StyleSample> painting = currentStyleSample();
            if (painting) {
                // reset restarts the sample, and createTimer drives its painting. The first
                // picture is taken a third of the way through: 300 steps needed gives step 100.
                painting->reset();
                sample->createTimer();
                waitUntil([&] { return painting->currentStep() >= painting->stepsNeeded() / 3; });
                box.setTitle(QStringLiteral("Sample (painting)"));
                settle();
                save(box.grab().toImage(), QStringLiteral("style-sample-painting.png"));
                waitUntil([&] { return painting->isReady(); }, 300000);
                box.setTitle(QStringLiteral("Sample"));
                settle();
                save(box.grab().toImage(), QStringLiteral("style-sample-finished.png"));
            } else {
                err << "the current style has no sample\n";
            }
            osk::atelierGlobal->showingAdvancedSettings = false;
        }

        // The database-reset sheet.
        menu.showResetStyles();
        settle();
        save(sheetOver(window, *menu.dataBaseResetWindow()), QStringLiteral("database-reset.png"));
        menu.endResetStylesSheet();

        // The pattern editor with a drawing in two variants, then the browser with it saved.
        menu.showPatternBrowser();
        PatternBrowserWindow& patterns = *menu.patternBrowserWindow();
        settle();
        // Adding a pattern opens the editor window.
        patterns.addButton()->click();
        settle();
        PatternEditorWindow& editor = *patterns.editorWindow();
        // Grass goes into the first variant and the spiral into a new second one. Thumbnail 0 is
        // selected again, so the editor shows the first.
        editor.pencilButton()->click();
        drawGrass(*editor.view());
        editor.addVariantButton()->click();
        drawSpiral(*editor.view());
        editor.thumbButton(0)->click();
        settle();
        save(editor.grab().toImage(), QStringLiteral("pattern-editor.png"));
        // The drawn pattern is not empty, so closing stores it; any question it asks is answered
        // yes.
        editor.closeButton()->click();
        settle();
        save(patterns.grab().toImage(), QStringLiteral("pattern-browser.png"));
        patterns.hide();
        // The project is closed while the window still exists.
        osk::atelierGlobal->close();
    }
    // The core is reset only after the window is destroyed.
    osk::atelierGlobal.reset();

    const QStringList expected = {
        QStringLiteral("project-options.png"),     QStringLiteral("apply-all.png"),
        QStringLiteral("main-window.png"),         QStringLiteral("save-panel.png"),
        QStringLiteral("database-reset.png"),      QStringLiteral("tools-window.png"),
        QStringLiteral("style-panel.png"),         QStringLiteral("advanced-settings-bitmap.png"),
        QStringLiteral("advanced-settings-pen-and-ink.png"), QStringLiteral("advanced-settings-multicolour.png"),
        QStringLiteral("clone-style.png"),         QStringLiteral("sample-settings.png"),
        QStringLiteral("brush-chooser.png"),       QStringLiteral("texture-chooser.png"),
        QStringLiteral("pattern-chooser.png"),     QStringLiteral("color-palette.png"),
        QStringLiteral("preview-photos.png"),      QStringLiteral("style-sample-painting.png"),
        QStringLiteral("style-sample-finished.png"), QStringLiteral("pattern-editor.png"),
        QStringLiteral("pattern-browser.png")};
    // Exits with 1 at the first missing name, so any failed save fails the run.
    for (const QString& name : expected)
        if (!written.contains(out.filePath(name))) {
            err << "missing: " << name << '\n';
            return 1;
        }
    return 0;
}

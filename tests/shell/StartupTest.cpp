// Start-up and the database: the launch-status alerts, running without a core, the
// database reset, the tool bar and the tools panel.
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "AppController.h"
#include "DatabaseResetDialog.h"
#include "MainWindow.h"
#include "NotificationHub.h"
#include "SegmentedControl.h"
#include "ShellFixture.h"
#include "ShellTest.h"
#include "ToolsPanelController.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/project.h"
#include "domain/startup.h"
#include "menu.h"
#include "paintView.h"
#include "tbToolsCtrlr.h"

class StartupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> shell;
    osk_test::TempDir dir;

private slots:
    // Each test builds its own shell; dropping it here resets the core and the environment before
    // the next test.
    void cleanup() { shell.reset(); }

    void launchStatusAlerts_data() {
        QTest::addColumn<int>("status");
        for (int status : {0, 1, 2, 3, 4, 5, 6, 7, 8}) QTest::newRow(qPrintable(QString::number(status))) << status;
    }
    void launchStatusAlerts() {
        QFETCH(int, status);
        shell = std::make_unique<ShellFixture>();
        // Overwritten after start-up so that applicationWillFinishLaunching reports the status
        // given in this row.
        osk::launchStatus = status;
        shell->window().appController().applicationWillFinishLaunching();
        const osk::LaunchMessage message = osk::launchStatusMessage(status);
        // The two ready statuses raise no alert. Every other status raises one alert with a single
        // Ok button and the title and detail of launchStatusMessage.
        if (status == osk::LaunchDatabaseReady || status == osk::LaunchCoreReady) {
            QVERIFY(shell->prompts.alerts.isEmpty());
            return;
        }
        QCOMPARE(shell->prompts.alerts.size(), 1);
        const Alert& alert = shell->prompts.alerts.first();
        QCOMPARE(alert.title, QString::fromUtf8(message.title));
        QCOMPARE(alert.detail, QString::fromUtf8(message.detail));
        QCOMPARE(alert.buttons.size(), 1);
        QCOMPARE(alert.buttons.first().caption, QStringLiteral("Ok"));
    }

    void unusableSupportFolderLeavesTheApplicationWithoutACore() {
        QFile blocker(QString::fromStdString(dir.file("not-a-folder")));
        // A plain file is created so that a folder path beneath it cannot be created.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        shell = std::make_unique<ShellFixture>(blocker.fileName() + QStringLiteral("/Corvina"));
        // Checked before launching finishes: start-up already recorded the failure and made no
        // core.
        QCOMPARE(osk::launchStatus, static_cast<int>(osk::LaunchNoSupportFolder));
        QVERIFY(!osk::atelierGlobal);
        shell->window().appController().applicationWillFinishLaunching();
        QCOMPARE(shell->prompts.alertTitles(),
                 QStringList({QStringLiteral("It was impossible to create the Support Directory")}));
        AppController& app = shell->window().appController();
        QCOMPARE(app.dbStatus(), QStringLiteral("Database damaged!"));
        QCOMPARE(app.dbColor(), QColor::fromRgbF(0.7f, 0.12f, 0.1f));

        Menu& menu = shell->menu();
        // Items that need a core stay disabled; reset database stays enabled as the way out.
        for (QAction* item : {menu.newFromImageItem, menu.newFromClipboardItem, menu.saveItem, menu.undoItem,
                              menu.applyAllItem})
            QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
        QVERIFY(menu.resetDatabaseItem->isEnabled());
        QVERIFY(!shell->window().toolsPanel().toolsPanel->isVisible());
        // Still usable: the tool bar announces its choice, closing asks nothing.
        int announced = 0;
        // Context object for the observation; it goes away at the end of this test.
        QObject listener;
        NotificationHub::instance().observe(Notification::ToolChanged, &listener,
                                            [&announced](QObject*, const QVariantMap&) { ++announced; });
        shell->window().toolBar().selectPatternTool();
        QCOMPARE(announced, 1);
        // close returns true without consuming any scripted alert answer.
        QVERIFY(shell->window().close());
    }

    void databaseResetWithAProjectOpenStartsAFreshCore() {
        shell = std::make_unique<ShellFixture>();
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        // The band tool is picked before the reset so the new core can be checked for it.
        QTest::mouseClick(shell->window().toolBar().toolsControl->segmentButton(tbToolsCtrlr::BandSegment),
                          Qt::LeftButton);
        // Kept only to compare identities; it is not dereferenced after the reset.
        const osk::Atelier* before = osk::atelierGlobal.get();

        shell->menu().resetDatabaseItem->trigger();
        DatabaseResetDialog* sheet = shell->menu().dataBaseResetWindow();
        QTRY_VERIFY(sheet && sheet->isVisible());
        const QString database = QDir(shell->dataFolder()).filePath(QStringLiteral("ae.db"));
        QCOMPARE(sheet->locationField()->text(), QDir::toNativeSeparators(database));
        // The size field begins with the file's byte count formatted by the current locale.
        QVERIFY(sheet->sizeField()->text().startsWith(QLocale().toString(QFile(database).size())));
        QCOMPARE(sheet->statusField()->text(), QStringLiteral("Okey"));

        // The checks after this click do not wait, so the reset completes within the click.
        QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
        QVERIFY(osk::atelierGlobal);
        QVERIFY(osk::atelierGlobal.get() != before);
        QVERIFY(!osk::atelierGlobal->isProjectOpened());
        QCOMPARE(osk::launchStatus, static_cast<int>(osk::LaunchCoreReady));
        // The old database is kept beside the new one with a .bak suffix.
        QVERIFY(QFile::exists(database + QStringLiteral(".bak")));
        QCOMPARE(shell->prompts.alertTitles(), QStringList({QStringLiteral("Corvina Database Recovered")}));
        QCOMPARE(shell->prompts.alerts.first().detail,
                 QStringLiteral("The Corvina Database is\n\"%1\"\nIt is recommended to Quit Corvina")
                     .arg(QDir::toNativeSeparators(database)));
        // The new core paints with the tool the tool bar shows, and new projects report progress.
        QCOMPARE(osk::atelierIntfGlobal->tool(), static_cast<int>(osk::PaintTools::BandType));
        QVERIFY(static_cast<bool>(osk::atelierGlobal->m_progressCallback));
        QVERIFY(!shell->view().isVisible());
        QVERIFY(!shell->menu().saveItem->isEnabled());

        // The sheet stays open after the reset until it is closed; a new photo then opens on the
        // fresh core.
        QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
        QVERIFY(!sheet->isVisible());
        QVERIFY(shell->openPhoto(shell->writePhoto("again.png", 100, 100)));
    }

    void databaseResetAsksAboutAnUnsavedPainting() {
        shell = std::make_unique<ShellFixture>();
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        // The drag leaves unsaved painting, which makes the reset ask first.
        shell->drag(QPoint(10, 10), QPoint(100, 80));
        const osk::Atelier* before = osk::atelierGlobal.get();
        shell->prompts.alertAnswers << 2;  // Cancel
        // Called directly instead of through the menu item; answer 2 leaves the same core with the
        // project still open, and only one alert is shown.
        shell->menu().resetDatabase();
        QCOMPARE(osk::atelierGlobal.get(), before);
        QVERIFY(osk::atelierGlobal->isProjectOpened());
        QCOMPARE(shell->prompts.alertTitles().size(), 1);
    }

    void toolBarSelectsTheFacadesTools() {
        shell = std::make_unique<ShellFixture>();
        tbToolsCtrlr& tools = shell->window().toolBar();
        const auto click = [&tools](int segment) {
            QTest::mouseClick(tools.toolsControl->segmentButton(segment), Qt::LeftButton);
        };
        click(tbToolsCtrlr::FreehandSegment);
        // Freehand maps to tool 3 and band to tool 2; pattern and eraser below match their
        // segments, 1 and 4.
        QCOMPARE(osk::atelierIntfGlobal->tool(), 3);
        click(tbToolsCtrlr::BandSegment);
        QCOMPARE(osk::atelierIntfGlobal->tool(), 2);
        // Clicking the bar leaves the menu's check marks.
        QVERIFY(tools.itemMenuAuto->isChecked());

        tools.itemMenuPattern->trigger();
        // A menu item moves the bar to its segment and checks only itself.
        QCOMPARE(tools.toolsControl->selectedSegment(), 1);
        QCOMPARE(osk::atelierIntfGlobal->tool(), 1);
        QVERIFY(tools.itemMenuPattern->isChecked());
        QVERIFY(!tools.itemMenuAuto->isChecked() && !tools.itemMenuFree->isChecked());

        tools.itemMenuEraser->trigger();
        QCOMPARE(tools.toolsControl->selectedSegment(), 4);
        QCOMPARE(osk::atelierIntfGlobal->tool(), 4);
        // The eraser leaves the interface with no current tool, and the menu falls back to the
        // auto check mark.
        QVERIFY(!osk::atelierIntfGlobal->currentTool());
        QVERIFY(tools.itemMenuAuto->isChecked());
        QVERIFY(!tools.itemMenuPattern->isChecked());

        // With the eraser a gesture paints nothing and fails nothing.
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        shell->drag(QPoint(10, 10), QPoint(100, 80));
        // A drag with the eraser adds nothing to the undo queue.
        QVERIFY(!shell->project().undoQueue()->canUndo());
    }

    void floatingToolsPanelTakesTheScreensHeight() {
        shell = std::make_unique<ShellFixture>();
        ToolsPanelController& panel = shell->window().toolsPanel();
        QVERIFY(panel.toolsPanel->isVisible());
        panel.toolsPanel->setFloating(true);
        // Once floating, the panel resizes to the screen's available height less 100; the size can
        // arrive later, so it is polled.
        QTRY_COMPARE(panel.toolsPanel->height(), panel.toolsPanel->screen()->availableGeometry().height() - 100);
        QCOMPARE(panel.scrolledView->maximumHeight(), ToolsPanelController::kMaxStyleAreaHeight);
        QVERIFY(panel.styleName->text().contains(QStringLiteral("Oil painting: ")));

        // Each trigger toggles both the panel's visibility and the item's check mark.
        shell->menu().showHideToolsMenuItem->trigger();
        QVERIFY(!panel.toolsPanel->isVisible());
        QVERIFY(!shell->menu().showHideToolsMenuItem->isChecked());
        shell->menu().showHideToolsMenuItem->trigger();
        QVERIFY(panel.toolsPanel->isVisible());
    }
};

static RegisterShellTest<StartupTest> registration;

#include "StartupTest.moc"

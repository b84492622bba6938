// The apply-all sheet driving a run in slices through the event loop: start, pause,
// continue, the undo steps a run leaves, and the sheet that closes itself.
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "ApplyAllDialog.h"
#include "MainWindow.h"
#include "ShellFixture.h"
#include "ShellTest.h"
#include "SegmentedControl.h"
#include "domain/Atelier.h"
#include "domain/project.h"
#include "menu.h"
#include "paintViewController.h"
#include "tbToolsCtrlr.h"

using State = osk::ApplyAllController::State;

// Each test gets a fresh shell with a 120×90 photo open, so the undo queue starts empty.
class ApplyAllTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> shell;

    std::size_t undoFrames() { return shell->project().undoQueue()->undoCount(); }
    ApplyAllDialog& sheet() { return *shell->canvas().applyAllSheet(); }

private slots:
    void init() {
        shell = std::make_unique<ShellFixture>();
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        // One step per slice, so that a run takes many trips through the event loop.
        shell->canvas().setSliceSeconds(0);
    }
    void cleanup() { shell.reset(); }

    // The run's progress counter starts at 1. While a run is going, the steps field and the Close
    // button are locked.
    void startPauseContinueGivesTwoUndoSteps() {
        shell->menu().applyAllItem->trigger();
        QTRY_VERIFY(sheet().isVisible());
        QCOMPARE(sheet().startStopButton()->text(), QStringLiteral("Start"));
        QCOMPARE(shell->canvas().applyAllProgress(), 1);
        sheet().stepsField()->setValue(12);

        QTest::mouseClick(sheet().startStopButton(), Qt::LeftButton);
        QCOMPARE(sheet().startStopButton()->text(), QStringLiteral("Stop"));
        QVERIFY(!sheet().closeButton()->isEnabled());
        QVERIFY(!sheet().stepsField()->isEnabled());
        // The loop pumps events until at least three steps have run, with a cap of 100 passes so a
        // stalled run cannot hang the test.
        for (int i = 0; i < 100 && shell->canvas().applyAllProgress() < 4; ++i) QCoreApplication::processEvents();
        QTest::mouseClick(sheet().startStopButton(), Qt::LeftButton);
        QCOMPARE(sheet().startStopButton()->text(), QStringLiteral("Continue"));
        // Pausing commits the partial run as one undo frame.
        QTRY_COMPARE(undoFrames(), std::size_t(1));
        const int paused = shell->canvas().applyAllProgress();
        QVERIFY(paused > 1 && paused < 12);
        QCoreApplication::processEvents();
        QCOMPARE(shell->canvas().applyAllProgress(), paused);  // no slice runs while paused
        QVERIFY(sheet().closeButton()->isEnabled());
        QCOMPARE(sheet().progressBar()->value(), paused);

        // Continuing finishes the remaining steps as a second undo frame. Progress then drops back
        // to 1 and the sheet stays open.
        QTest::mouseClick(sheet().startStopButton(), Qt::LeftButton);
        QTRY_COMPARE(shell->canvas().applyAllState(), State::Idle);
        QCOMPARE(undoFrames(), std::size_t(2));
        QCOMPARE(shell->canvas().applyAllProgress(), 1);
        QCOMPARE(sheet().startStopButton()->text(), QStringLiteral("Start"));
        QVERIFY(sheet().isVisible());
        QVERIFY(shell->project().modified());

        QTest::mouseClick(sheet().closeButton(), Qt::LeftButton);
        QVERIFY(!sheet().isVisible());
    }

    // Repeat starts at once with the stored 6 steps and no Start click. The sheet then hides
    // itself when the run ends.
    void repeatApplyAllRunsAndClosesTheSheet() {
        shell->canvas().setApplyAllSteps(6);
        shell->menu().repeatApplyAllItem->trigger();
        QVERIFY(sheet().isVisible());
        QCOMPARE(shell->canvas().applyAllState(), State::Running);
        QTRY_VERIFY(!sheet().isVisible());
        QCOMPARE(undoFrames(), std::size_t(1));
        QCOMPARE(shell->canvas().applyAllState(), State::Idle);
    }

    void theSheetStaysWhileARunGoesOn() {
        // 400 steps keep the run going while Escape is pressed. Escape is ignored until a stop has
        // unlocked the Close button.
        shell->canvas().setApplyAllSteps(400);
        shell->menu().applyAllItem->trigger();
        QTest::mouseClick(sheet().startStopButton(), Qt::LeftButton);
        QTest::keyClick(&sheet(), Qt::Key_Escape);
        QVERIFY(sheet().isVisible());
        QTest::mouseClick(sheet().startStopButton(), Qt::LeftButton);
        QTRY_VERIFY(sheet().closeButton()->isEnabled());
        QTest::keyClick(&sheet(), Qt::Key_Escape);
        QVERIFY(!sheet().isVisible());
    }

    void detailPassesFollowTheStepsAsOneUndoStep() {
        shell->menu().applyAllItem->trigger();
        QTRY_VERIFY(sheet().isVisible());
        QComboBox* detail = sheet().detailPassesChoice();
        QCOMPARE(detail->currentText(), QStringLiteral("None"));
        sheet().stepsField()->setValue(20);
        detail->setFocus();
        // Two Down presses from "None" select index 2, which the canvas reads as 2 detail passes.
        QTest::keyClick(detail, Qt::Key_Down);
        QTest::keyClick(detail, Qt::Key_Down);
        QCOMPARE(shell->canvas().applyAllDetailPasses(), 2);

        QTest::mouseClick(sheet().startStopButton(), Qt::LeftButton);
        QVERIFY(!detail->isEnabled());
        bool passShown = false;
        // The progress bar's text is checked on every pass, because the "Detail pass" label shows
        // only while those passes run.
        for (int i = 0; i < 100000 && shell->canvas().applyAllState() != State::Idle; ++i) {
            QCoreApplication::processEvents();
            passShown = passShown || sheet().progressBar()->format().startsWith(QStringLiteral("Detail pass"));
        }
        QCOMPARE(shell->canvas().applyAllState(), State::Idle);
        QVERIFY(passShown);
        QVERIFY(detail->isEnabled());
        // The steps and the detail passes together form a single undo frame, and one undo empties
        // the queue.
        QCOMPARE(undoFrames(), std::size_t(1));
        shell->menu().undoItem->trigger();
        QCOMPARE(shell->project().undoQueue()->canUndo(), false);
        QCOMPARE(detail->currentIndex(), 2);  // the choice stays for the next run
    }

    // Choosing the freehand tool disables both apply-all items, and choosing the pattern tool
    // enables them again.
    void onlyTheAutoAndPatternToolsPaintEverything() {
        tbToolsCtrlr& tools = shell->window().toolBar();
        QVERIFY(shell->menu().applyAllItem->isEnabled());
        QTest::mouseClick(tools.toolsControl->segmentButton(tbToolsCtrlr::FreehandSegment), Qt::LeftButton);
        QVERIFY(!shell->menu().applyAllItem->isEnabled());
        QVERIFY(!shell->menu().repeatApplyAllItem->isEnabled());
        QTest::mouseClick(tools.toolsControl->segmentButton(tbToolsCtrlr::PatternSegment), Qt::LeftButton);
        QVERIFY(shell->menu().applyAllItem->isEnabled());
    }
};

// Registers this class with the shell test runner.
static RegisterShellTest<ApplyAllTest> registration;

#include "ApplyAllTest.moc"

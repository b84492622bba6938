// The pattern browser and the pattern editor over it, driven through their real
// buttons and the mouse: deleting keeps two patterns, a new pattern's variants,
// drawing and saving into the folder, answering no, the variant thumbnails, and a
// save that fails.
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "AppController.h"
#include "MainWindow.h"
#include "PatternBrowserWindow.h"
#include "PatternEditorView.h"
#include "PatternEditorWindow.h"
#include "ThumbnailGridView.h"
#include "ShellFixture.h"
#include "ShellTest.h"
#include "domain/Atelier.h"
#include "domain/Folder.h"
#include "domain/Folders.h"
#include "domain/patternEditorCtrl.h"
#include "domain/thumbnailBrowser.h"
#include "menu.h"
#include "objects/Pattern.h"
#include "objects/patternThumbInterface.h"
#include "patternEditorController.h"

namespace {

// Read anew on each call, so the helpers follow whatever folder is current at that moment.
std::shared_ptr<osk::Folder<osk::Pattern>> folder() { return osk::atelierGlobal->patternFolders().currentFolder(); }

int patternCount() { return static_cast<int>(folder()->elements.size()); }

// The stored count for the same folder, checked against patternCount to see that memory and
// database agree.
int storedPatternCount() {
    return osk::atelierGlobal->dbCon().executeint(
        "SELECT COUNT(*) FROM patterns WHERE folder_id = " + std::to_string(folder()->id));
}

bool isDark(QRgb pixel) { return qGray(pixel) < 128; }

// Dark pixels per row of the rectangle of the picture.
QVector<int> darkRows(const QImage& picture, const QRect& area) {
    // rows[0] is area.top(). x runs to area.right() inclusive, so QRect(100, 0, 100, 300) covers x
    // 100 to 199.
    QVector<int> rows(area.height(), 0);
    for (int y = 0; y < area.height(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isDark(picture.pixel(x, area.top() + y))) ++rows[y];
    return rows;
}

}  // namespace

class PatternEditorTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> shell;
    // Set by init from the menu's browser window.
    PatternBrowserWindow* browser = nullptr;

    patternEditorController& controller() { return browser->controller(); }
    PatternEditorWindow& editor() { return *browser->editorWindow(); }
    // A property the controller does not have gives an invalid QVariant, which reads as false.
    bool property(const char* name) { return controller().property(name).toBool(); }

    // A press, twelve evenly spaced moves and a release. The last move lands on `to`. From (40,
    // 40) to (260, 40), the first move goes to 40 + 220/12 ≈ 58.
    void drawStroke(const QPoint& from, const QPoint& to) {
        PatternEditorView& view = *editor().view();
        sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        constexpr int steps = 12;
        for (int i = 1; i <= steps; ++i)
            sendMouse(view, QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // A new pattern with a bar along the top and a leg down its left end.
    void drawNewPattern() {
        // The editor is polled until it shows, and the pencil is chosen before any stroke is
        // drawn.
        QTest::mouseClick(browser->addButton(), Qt::LeftButton);
        QTRY_VERIFY(editor().isVisible());
        QTest::mouseClick(editor().pencilButton(), Qt::LeftButton);
        // The bar runs along y = 40 from x 40 to 260, and the leg along x = 40 from y 40 to 160.
        drawStroke(QPoint(40, 40), QPoint(260, 40));
        drawStroke(QPoint(40, 40), QPoint(40, 160));
    }

    void clickGrid(const QPoint& at) {
        sendMouse(*browser->grid(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(*browser->grid(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

private slots:
    // Every test starts with the browser open over a folder of three patterns.
    void init() {
        shell = std::make_unique<ShellFixture>();
        shell->menu().patternsItem->trigger();
        browser = shell->menu().patternBrowserWindow();
        QVERIFY(browser && browser->isVisible());
        QCOMPARE(patternCount(), 3);
    }
    void cleanup() { shell.reset(); }

    void deletingKeepsTwoPatterns() {
        // 1 answers Cancel, so nothing is deleted.
        shell->prompts.alertAnswers = {1};
        QTest::mouseClick(browser->deleteButton(), Qt::LeftButton);
        QCOMPARE(shell->prompts.alerts.size(), 1);
        const Alert& question = shell->prompts.alerts.last();
        QCOMPARE(question.title, QStringLiteral("Delete the selected Pattern?"));
        QCOMPARE(question.detail, QStringLiteral("Deleted Patterns cannot be restored."));
        QCOMPARE(question.buttons.size(), 2);
        QCOMPARE(question.buttons[0].caption, QStringLiteral("OK"));
        QCOMPARE(question.buttons[1].caption, QStringLiteral("Cancel"));
        QCOMPARE(patternCount(), 3);

        shell->prompts.alertAnswers = {0};
        const std::string deleted = folder()->current()->name;
        QTest::mouseClick(browser->deleteButton(), Qt::LeftButton);
        QCOMPARE(patternCount(), 2);
        QCOMPARE(storedPatternCount(), 2);
        for (const auto& pattern : folder()->elements) QVERIFY(pattern->name != deleted);
        // The thumbnail browser also drops to two.
        QCOMPARE(osk::atelierGlobal->patternThumbsBrowser()->interface->count(), 2u);

        // With two left the user is told why, and nothing is asked or deleted.
        QTest::mouseClick(browser->deleteButton(), Qt::LeftButton);
        QCOMPARE(shell->prompts.alertTitles().last(), QStringLiteral("The Pattern cannot be deleted"));
        QCOMPARE(shell->prompts.alertTitles().count(QStringLiteral("Delete the selected Pattern?")), 2);
        // Answering yes directly, with no question asked, still deletes nothing at two patterns.
        controller().alertDeletepatternEnded(true);
        QCOMPARE(patternCount(), 2);
        QCOMPARE(storedPatternCount(), 2);
    }

    // The editor is modal, and only the first of five thumbnail slots holds an image, 64 × 64. The
    // canvas is 300 × 300 and white.
    void aNewPatternStartsWithOneEmptyVariant() {
        QTest::mouseClick(browser->addButton(), Qt::LeftButton);
        QTRY_VERIFY(editor().isVisible());
        QVERIFY(editor().isModal());
        QVERIFY(!property("thumb1Hidden"));
        for (const char* hidden : {"thumb2Hidden", "thumb3Hidden", "thumb4Hidden", "thumb5Hidden"})
            QVERIFY2(property(hidden), hidden);
        QVERIFY(property("canAddVariant"));
        QVERIFY(!property("canEraseVariant"));
        QCOMPARE(controller().property("thumb1").value<QImage>().size(), QSize(64, 64));
        QVERIFY(controller().property("thumb2").value<QImage>().isNull());
        QVERIFY(editor().thumbButton(0)->isVisible());
        for (int i = 1; i < 5; ++i) QVERIFY(editor().thumbButton(i)->isHidden());
        QVERIFY(editor().addVariantButton()->isEnabled());
        QVERIFY(!editor().removeVariantButton()->isEnabled());
        const QImage canvas = editor().view()->patternImage();
        QCOMPARE(canvas.size(), QSize(300, 300));
        QCOMPARE(canvas.pixel(150, 150), qRgba(255, 255, 255, 255));

        // Variants but no stroke: closing asks nothing and stores nothing.
        QTest::mouseClick(editor().addVariantButton(), Qt::LeftButton);
        QVERIFY(editor().thumbButton(1)->isVisible());
        QVERIFY(editor().removeVariantButton()->isEnabled());
        QTest::mouseClick(editor().closeButton(), Qt::LeftButton);
        QVERIFY(!editor().isVisible());
        QVERIFY(shell->prompts.alerts.isEmpty());
        QCOMPARE(patternCount(), 3);
    }

    // The strip x 100 to 199 crosses the bar at row 40 and never meets the leg at x 40. Row 260
    // lies below both strokes.
    void aDrawnPatternIsSavedAndShownInTheGrid() {
        drawNewPattern();
        // The bar is drawn where the mouse went, near the top of the area.
        const QVector<int> canvasRows = darkRows(editor().view()->patternImage(), QRect(100, 0, 100, 300));
        QVERIFY(canvasRows[40] > 50);
        QCOMPARE(canvasRows[260], 0);

        QTest::mouseClick(editor().closeButton(), Qt::LeftButton);
        QCOMPARE(shell->prompts.alerts.size(), 1);
        const Alert& question = shell->prompts.alerts.last();
        QCOMPARE(question.title, QStringLiteral("Do you want to save it?"));
        QCOMPARE(question.detail, QStringLiteral("A new pattern has been created"));
        QCOMPARE(question.buttons[0].caption, QStringLiteral("Yes"));
        QCOMPARE(question.buttons[1].caption, QStringLiteral("No"));
        QVERIFY(!editor().isVisible());

        QCOMPARE(patternCount(), 4);
        QCOMPARE(storedPatternCount(), 4);
        // The new pattern is appended as index 3 and becomes current.
        QCOMPARE(folder()->currentIndex, 3);
        const osk::Pattern& saved = *folder()->current();
        QCOMPARE(saved.frames.size(), std::size_t(1));
        QCOMPARE(saved.frames[0].size(), std::size_t(2));
        QCOMPARE(saved.frames[0][0].points.front(), osk::Point<int>(40, 40));
        QCOMPARE(saved.frames[0][1].points.back(), osk::Point<int>(40, 160));

        // Four patterns take two rows; the new one is the first of the second row, upright.
        QCOMPARE(browser->grid()->size(), QSize(304, 202));
        const QImage grid = browser->grid()->picture();
        const QVector<int> tileRows = darkRows(grid, QRect(8, 104, 92, 92));
        const auto first = std::find_if(tileRows.begin(), tileRows.end(), [](int n) { return n > 0; });
        QVERIFY(first != tileRows.end());
        const auto widest = std::max_element(tileRows.begin(), tileRows.end());
        QVERIFY2(widest - first < 6, "the bar is at the top of the tile");
        QCOMPARE(darkRows(grid, QRect(106, 104, 92, 92)), QVector<int>(92, 0));

        // A click on the first tile of the top row selects the first pattern.
        clickGrid(QPoint(50, 50));
        QCOMPARE(folder()->currentIndex, 0);
        QVERIFY(browser->editButton()->isEnabled());
    }

    void answeringNoKeepsTheStoredDrawing() {
        // No to the first pattern stores nothing; the second is then saved with Yes.
        shell->prompts.alertAnswers = {1};
        drawNewPattern();
        QTest::mouseClick(editor().closeButton(), Qt::LeftButton);
        QCOMPARE(patternCount(), 3);
        QCOMPARE(storedPatternCount(), 3);

        // Saved in this session, then changed and the change given up.
        shell->prompts.alertAnswers = {0};
        drawNewPattern();
        QTest::mouseClick(editor().closeButton(), Qt::LeftButton);
        QCOMPARE(patternCount(), 4);
        QTest::mouseClick(browser->editButton(), Qt::LeftButton);
        QTRY_VERIFY(editor().isVisible());
        QTest::mouseClick(editor().pencilButton(), Qt::LeftButton);
        drawStroke(QPoint(100, 250), QPoint(250, 250));
        // The third stroke is in the pattern in memory as soon as it is drawn.
        QCOMPARE(folder()->current()->frames[0].size(), std::size_t(3));
        shell->prompts.alertAnswers = {1};
        QTest::mouseClick(editor().closeButton(), Qt::LeftButton);
        QCOMPARE(shell->prompts.alerts.last().title, QStringLiteral("Do you want to save your changes?"));
        QCOMPARE(shell->prompts.alerts.last().detail, QStringLiteral("The pattern has been modified"));
        QVERIFY(!editor().isVisible());
        // Answering No puts the stored two strokes back and clears the modified flag.
        QCOMPARE(folder()->current()->frames[0].size(), std::size_t(2));
        QVERIFY(!folder()->current()->modified);
    }

    void theFifthThumbnailOfThreeVariantsChangesNothing() {
        // (150, 50) is the second tile of the top row; that pattern has two variants.
        clickGrid(QPoint(150, 50));
        QCOMPARE(folder()->currentIndex, 1);
        QCOMPARE(folder()->current()->frames.size(), std::size_t(2));
        QTest::mouseClick(browser->editButton(), Qt::LeftButton);
        QTRY_VERIFY(editor().isVisible());
        QTest::mouseClick(editor().addVariantButton(), Qt::LeftButton);
        osk::PatternEditor::DialogController& engine = *controller().editor();
        // Adding a third variant makes it current, at zero-based index 2.
        QCOMPARE(engine.currentFrame, 2u);
        QVERIFY(editor().thumbButton(2)->isVisible());
        QVERIFY(editor().thumbButton(4)->isHidden());
        QVERIFY(property("canEraseVariant"));

        QTest::mouseClick(editor().thumbButton(0), Qt::LeftButton);
        QCOMPARE(engine.currentFrame, 0u);
        const QImage canvas = editor().view()->patternImage();
        QVector<QImage> thumbs;
        for (int i = 0; i < 5; ++i) thumbs << controller().thumb(i);
        // With three variants the fifth slot is hidden. Clicking it leaves the current variant,
        // the canvas and every thumbnail as they were.
        controller().thumb5Click();
        QCOMPARE(engine.currentFrame, 0u);
        QCOMPARE(editor().view()->patternImage(), canvas);
        for (int i = 0; i < 5; ++i) QCOMPARE(controller().thumb(i), thumbs[i]);
        QVERIFY(!property("thumb3Hidden"));
        QVERIFY(property("thumb4Hidden"));

        shell->prompts.alertAnswers = {1};
        // Escape closes through the same save question as the close button.
        QTest::keyClick(&editor(), Qt::Key_Escape);
        QCOMPARE(shell->prompts.alerts.last().title, QStringLiteral("Do you want to save your changes?"));
        QVERIFY(!editor().isVisible());
        QCOMPARE(folder()->current()->frames.size(), std::size_t(2));
    }

    void aSaveThatFailsKeepsTheEditorOpen() {
        drawNewPattern();
        // With this table gone, storing the new pattern fails.
        osk::atelierGlobal->dbCon().executenonquery("DROP TABLE strokePoints");
        QTest::mouseClick(editor().closeButton(), Qt::LeftButton);
        QCOMPARE(shell->prompts.alertTitles(),
                 QStringList({QStringLiteral("Do you want to save it?"), QStringLiteral("The Pattern could not be saved")}));
        // After the failure the editor stays open, nothing is stored, and its two strokes are kept
        // for another try.
        QVERIFY(editor().isVisible());
        QCOMPARE(patternCount(), 3);
        QCOMPARE(storedPatternCount(), 3);
        QCOMPARE(controller().editor()->pattern->frames[0].size(), std::size_t(2));

        shell->prompts.alertAnswers = {1};
        QTest::mouseClick(editor().closeButton(), Qt::LeftButton);
        QVERIFY(!editor().isVisible());
    }

    void aDatabaseResetClosesTheEditor() {
        drawNewPattern();
        // The reset closes the editor, drops the controller's editor and clears its variant state.
        // The browser stays open on a grid one row high.
        QVERIFY(shell->window().appController().doResetDB(true));
        QVERIFY(!editor().isVisible());
        QVERIFY(!controller().editor());
        QVERIFY(property("thumb1Hidden"));
        QVERIFY(!property("canAddVariant"));
        // The browser shows the new database's folder and can open the editor again.
        QVERIFY(browser->isVisible());
        QCOMPARE(browser->grid()->size(), QSize(304, 104));
        QTest::mouseClick(browser->editButton(), Qt::LeftButton);
        QTRY_VERIFY(editor().isVisible());
        QTest::mouseClick(editor().closeButton(), Qt::LeftButton);
        QVERIFY(!editor().isVisible());
    }
};

static RegisterShellTest<PatternEditorTest> registration;

#include "PatternEditorTest.moc"

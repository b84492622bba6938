// The engine's thumbnail grids as the user sees and clicks them (upright, a click
// between tiles changing nothing), the brush chooser's add and remove, the colour
// palette's scrolling, the preview photos list and the live style sample.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <set>

#include "BrushesBrowserController.h"
#include "ChooserSheets.h"
#include "ColorThumbsBrowserView.h"
#include "MainWindow.h"
#include "NotificationHub.h"
#include "PreviewImagesBrowser.h"
#include "ShellFixture.h"
#include "ShellTest.h"
#include "StylePreview.h"
#include "WaitDialog.h"
#include "domain/Atelier.h"
#include "imageConversion.h"
#include "domain/thumbnailColorsBrowser.h"
#include "objects/StockBitmaps.h"
#include "objects/previewImages.h"
#include "objects/style.h"
#include "objects/styleSample.h"

namespace {

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
public:
    // The filter returns false, so the widget still receives every event. Only events of the given
    // type are counted.
    EventCounter(QWidget& widget, QEvent::Type type) : type_(type) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

void click(QWidget& widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(&widget, button, Qt::NoModifier, at);
}

std::vector<osk::UniqueID> styleBrushes() {
    std::vector<osk::UniqueID> brushes;
    osk::atelierGlobal->currentStyle()->getBrushes(brushes);
    return brushes;
}

}  // namespace

class BrowserViewsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> shell;

    // The file holds a PNG signature followed by text, so image loading fails. The path is
    // returned even when the file cannot be opened.
    QString brokenFile() {
        const QString path = QDir(shell->dataFolder()).filePath(QStringLiteral("not a picture.png"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write("\x89PNG\r\n\x1a\n but nothing after");
        return path;
    }

private slots:
    void init() { shell = std::make_unique<ShellFixture>(); }
    void cleanup() { shell.reset(); }

    void textureGridIsUprightAndAClickBetweenTilesChangesNothing() {
        osk::StockBitmaps& textures = *osk::atelierGlobal->textures();
        // A second 128×128 texture with UID 7 ensures the grid has a tile other than the current
        // one to click.
        auto second = std::make_shared<osk::ImageRGBA>(128, 128);
        second->clear(0xFF3060C0);
        textures.add(second, osk::UniqueID(7), true);
        TextureChooser sheet;
        sheet.open(&shell->window());
        QVERIFY(sheet.isVisible());
        QCOMPARE(sheet.windowModality(), Qt::WindowModal);
        QCOMPARE(sheet.parentWidget(), &shell->window());
        ThumbnailGridView& grid = *sheet.grid();
        QCOMPARE(grid.size(), QSize(410, 116));
        // The first row of tiles is at the top, below the margin.
        QCOMPARE(grid.tileRect(0), QRect(10, 9, 97, 97));
        QCOMPARE(grid.tileRect(1), QRect(108, 9, 97, 97));
        QCoreApplication::processEvents();

        const osk::UniqueID before = osk::atelierGlobal->currentStyle()->settings.basic.textureUID;
        const QImage pictureBefore = grid.picture();
        EventCounter paints(grid, QEvent::Paint);
        QSignalSpy hits(&grid, &ThumbnailGridView::tileClicked);
        click(grid, QPoint(107, 50));  // the gap between tiles 0 and 1
        QCoreApplication::processEvents();
        QCOMPARE(hits.count(), 0);
        // A click in the gap must not repaint, emit or change the texture.
        QCOMPARE(paints.count, 0);
        QCOMPARE(osk::atelierGlobal->currentStyle()->settings.basic.textureUID, before);
        QCOMPARE(grid.picture(), pictureBefore);

        // The test picks whichever of the first two tiles is not the current texture, so the click
        // is sure to change the selection.
        const int other = textures.UidAt(0) == before ? 1 : 0;
        click(grid, grid.tileRect(other).topLeft() + QPoint(40, 40));
        QCoreApplication::processEvents();
        QCOMPARE(hits.count(), 1);
        QVERIFY(paints.count > 0);
        QCOMPARE(osk::atelierGlobal->currentStyle()->settings.basic.textureUID, textures.UidAt(other));
        QVERIFY(grid.picture() != pictureBefore);

        QSignalSpy finished(&sheet, &QDialog::finished);
        click(*sheet.doneButton(), QPoint(5, 5));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!sheet.isVisible());
    }

    void brushClicksChooseOneAndRightClicksToggleOneOfSeveral() {
        BrushesBrowserController brushes(shell->prompts);
        brushes.brushBtnClicked(&shell->window());
        ThumbnailGridView& grid = *brushes.grid();
        const osk::StockBitmaps& library = *osk::atelierGlobal->brushes();
        // A click one row past a brush still counts as on it.
        QCOMPARE(grid.tileRect(0), QRect(4, -1, 201, 51));
        QCOMPARE(grid.tileRect(1), QRect(4, 53, 201, 51));
        const QPoint first(100, 25), second(100, 80);

        // A left click replaces the selection with that one brush.
        click(grid, second);
        QCOMPARE(styleBrushes(), std::vector<osk::UniqueID>{library.UidAt(1)});
        // A right click toggles a brush and appends it to the end of the selection.
        click(grid, first, Qt::RightButton);
        QCOMPARE(styleBrushes(), (std::vector<osk::UniqueID>{library.UidAt(1), library.UidAt(0)}));
        click(grid, first, Qt::RightButton);
        QCOMPARE(styleBrushes(), std::vector<osk::UniqueID>{library.UidAt(1)});
        click(grid, second, Qt::RightButton);  // the last brush stays
        QCOMPARE(styleBrushes(), std::vector<osk::UniqueID>{library.UidAt(1)});

        Posted styleChanged(Notification::StyleChanged);
        click(*brushes.doneButton(), QPoint(5, 5));
        QVERIFY(!brushes.isVisible());
        // Closing with Done posts StyleChanged exactly once.
        QCOMPARE(styleChanged.count, 1);
    }

    void brushFromAnUnreadableFileIsRefusedAndSelectedBrushesAreRemovedAfterAsking() {
        BrushesBrowserController brushes(shell->prompts);
        brushes.brushBtnClicked(&shell->window());
        const int count = osk::atelierGlobal->brushes()->count();
        std::set<std::string> before;
        for (int i = 0; i < count; ++i) before.insert(osk::atelierGlobal->brushes()->UidAt(i).asString());
        const QString broken = brokenFile();
        shell->prompts.imageFiles << broken;
        click(*brushes.addButton(), QPoint(5, 5));
        QCOMPARE(shell->prompts.alerts.size(), 1);
        QVERIFY(shell->prompts.alerts[0].detail.contains(QDir::toNativeSeparators(broken)));
        QCOMPARE(osk::atelierGlobal->brushes()->count(), count);

        shell->prompts.imageFiles << shell->writePhoto(QStringLiteral("brush.png"), 64, 32);
        click(*brushes.addButton(), QPoint(5, 5));
        QCOMPARE(shell->prompts.alerts.size(), 1);
        QCOMPARE(osk::atelierGlobal->brushes()->count(), count + 1);
        // Adding a real image grows the grid by one 54-pixel row. The -4 is the gap not needed
        // after the last tile.
        QCOMPARE(brushes.grid()->height(), 54 * (count + 1) - 4);

        // The new brush alone, then removed: once cancelled, once confirmed.
        const osk::StockBitmaps& library = *osk::atelierGlobal->brushes();
        int added = 0;
        // The added brush is the first UID that was not in the library before.
        while (added < library.count() && before.count(library.UidAt(added).asString()))
            ++added;
        click(*brushes.grid(), brushes.grid()->tileRect(added).center());
        QCOMPARE(styleBrushes(), std::vector<osk::UniqueID>{library.UidAt(added)});
        // Answer 1 is queued for the next alert, and with it the confirmation is cancelled,
        // leaving the count unchanged.
        shell->prompts.alertAnswers << 1;
        click(*brushes.removeButton(), QPoint(5, 5));
        QCOMPARE(osk::atelierGlobal->brushes()->count(), count + 1);
        QCOMPARE(shell->prompts.alerts.size(), 2);
        // With no answer queued, the second removal goes through. It raises two alerts: the
        // question and an Information notice with a single Ok button.
        click(*brushes.removeButton(), QPoint(5, 5));
        QCOMPARE(osk::atelierGlobal->brushes()->count(), count);
        QCOMPARE(shell->prompts.alerts.size(), 4);
        QCOMPARE(shell->prompts.alerts[3].title, QStringLiteral("Information"));
        QCOMPARE(shell->prompts.alerts[3].detail, QStringLiteral("One or more Brushes has removed"));
        QCOMPARE(shell->prompts.alerts[3].buttons.size(), 1);
        QCOMPARE(shell->prompts.alerts[3].buttons[0].caption, QStringLiteral("Ok"));
        QCOMPARE(brushes.grid()->height(), 54 * count - 4);
    }

    void paletteScrollsToTheNewColourAndBackToTheGeneratedOnes() {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* palette = new ColorThumbsBrowserView(&host);
        layout->addWidget(palette->colorsScrollView);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const auto colors = osk::atelierGlobal->colorsThumbsBrowser();
        // Twenty custom colours with red = i * 12 make the palette taller than its scroll view.
        for (uint32_t i = 0; i < 20; ++i) colors->addCustomColor(0xFF000000u | (i * 12u) << 16);
        QScrollBar& bar = *palette->colorsScrollView->verticalScrollBar();

        NotificationHub::instance().post(Notification::ColorPaletteColorAdded);
        // 17 * 11 + 3 = 190 pixels tall.
        QCOMPARE(palette->height(), 17 * 11 + 3);
        QVERIFY(bar.maximum() > 0);
        // Adding a colour scrolls to the bottom so the newest tile is visible.
        QCOMPARE(bar.value(), bar.maximum());
        const int last = static_cast<int>(colors->interface->count()) - 1;
        QVERIFY(palette->visibleRegion().boundingRect().contains(palette->tileRect(last)));

        // A lightness change scrolls back to the top, where the generated colours are.
        NotificationHub::instance().post(Notification::ColorPaletteLightnessChanged);
        QCOMPARE(bar.value(), bar.minimum());
        QVERIFY(palette->visibleRegion().boundingRect().contains(palette->tileRect(0)));

        Posted mixChanged(Notification::SolidColorMixChanged);
        // Clicking tile 13 selects it, makes it the solid colour and posts one mix change.
        click(*palette, palette->tileRect(13).center());
        QCOMPARE(mixChanged.count, 1);
        QCOMPARE(colors->selected, 13u);
        QCOMPARE(osk::atelierGlobal->settings.solidColor, colors->interface->colorAt(13));
    }

    void previewPhotosAreUprightAndAnUnreadableOneAddsNoRow() {
        PreviewImagesBrowser photos(shell->prompts);
        photos.show();
        // The browser starts with one row.
        QCOMPARE(photos.rowCount(), 1);
        EventCounter shown(*photos.waitSheet(), QEvent::Show);
        const QString broken = brokenFile();
        shell->prompts.imageFiles << broken;
        // While the broken file is read, the wait sheet is shown once and then hidden. The failure
        // adds an alert but no row.
        click(*photos.addButton(), QPoint(5, 5));
        QCOMPARE(photos.rowCount(), 1);
        QCOMPARE(shown.count, 1);
        QVERIFY(!photos.waitSheet()->isVisible());
        QCOMPARE(shell->prompts.alerts.size(), 1);
        QVERIFY(shell->prompts.alerts[0].detail.contains(QDir::toNativeSeparators(broken)));

        shell->prompts.imageFiles << shell->writePhoto(QStringLiteral("photo.png"), 200, 160);
        click(*photos.addButton(), QPoint(5, 5));
        QCOMPARE(photos.rowCount(), 2);
        QCOMPARE(shell->prompts.alerts.size(), 1);
        // The new row's icon is rendered at 160×128 so its corners can be checked for orientation.
        const QImage row = photos.previewTable()->item(1)->icon().pixmap(160, 128).toImage();
        QCOMPARE(row.size(), QSize(160, 128));
        const QColor topLeft = row.pixelColor(20, 20), bottomLeft = row.pixelColor(20, 108);
        QVERIFY2(topLeft.blue() > 200 && topLeft.red() < 60, "the photo's blue quarter is at the top");
        QVERIFY2(bottomLeft.red() > 200 && bottomLeft.blue() < 60, "the photo's red quarter is at the bottom");
    }

    void sampleClickPausesAndResumes() {
        StylePreview preview;
        preview.resize(300, 235);
        preview.show();
        const std::shared_ptr<osk::StyleSample> sample = currentStyleSample();
        QVERIFY(sample);
        sample->reset();
        // The flag lives on a shared global and must be set for StyleEdited to keep the timer
        // running. It is cleared at the end so later tests see the default.
        osk::atelierGlobal->showingAdvancedSettings = true;
        NotificationHub::instance().post(Notification::StyleEdited);
        QVERIFY(preview.timerRunning());
        QTRY_VERIFY(sample->currentStep() > 0);

        // A click on the preview stops the sample and its timer. The step then stays the same
        // through a 150 ms wait.
        click(preview, QPoint(150, 100));
        QVERIFY(sample->isStopped());
        QVERIFY(!preview.timerRunning());
        const int paused = sample->currentStep();
        QTest::qWait(150);
        QCOMPARE(sample->currentStep(), paused);
        // The paused notice is drawn over the unfinished sample.
        QVERIFY(createQImageFromImageRGBA(*sample->image()) != createQImageFromImageRGBA(*sample->preview()));

        // A second click resumes the sample, and the steps advance again.
        click(preview, QPoint(150, 100));
        QVERIFY(!sample->isStopped());
        QVERIFY(preview.timerRunning());
        QTRY_VERIFY(sample->currentStep() > paused);
        osk::atelierGlobal->showingAdvancedSettings = false;
    }

    // With the advanced window closed, StyleChanged starts the timer, but it stops at its first
    // tick before any step is taken.
    void aStyleChangeWithTheAdvancedWindowClosedStopsAtTheFirstTick() {
        StylePreview preview;
        preview.show();
        const std::shared_ptr<osk::StyleSample> sample = currentStyleSample();
        QVERIFY(sample);
        sample->reset();
        NotificationHub::instance().post(Notification::StyleChanged);
        QVERIFY(preview.timerRunning());
        QTRY_VERIFY(!preview.timerRunning());
        QCOMPARE(sample->currentStep(), 0);
    }
};

// Registers this class with the shell test runner.
static RegisterShellTest<BrowserViewsTest> registration;
#include "BrowserViewsTest.moc"

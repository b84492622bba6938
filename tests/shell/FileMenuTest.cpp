// The file menu: the project options and their size rules, opening photos from
// files and the clipboard, saving, closing and quitting with an unsaved painting.
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "MainWindow.h"
#include "NotificationHub.h"
#include "ProjectOptionsDialog.h"
#include "SavePanel.h"
#include "WaitDialog.h"
#include "ShellFixture.h"
#include "ShellTest.h"
#include "domain/Atelier.h"
#include "domain/project.h"
#include "image/OskaImageIO.h"
#include "menu.h"
#include "paintView.h"
#include "paintViewController.h"

namespace {

// Select-all makes the typed digits replace the old value. Tab then moves focus away, and the spin
// box finishes editing and reports the new value.
void typeInto(QSpinBox* field, int value) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::number(value));
    QTest::keyClick(field, Qt::Key_Tab);
}

// The size the menu holds for the project it is about to create.
QSize sizeOf(Menu& menu) { return QSize(menu.projectWidth(), menu.projectHeight()); }

// The boolean from loadImage is not looked at; callers check width or pixels of what comes back.
osk::ImageRGBA loaded(const QString& path) {
    osk::ImageRGBA image;
    oskaImageIO.loadImage(path.toStdString(), image);
    return image;
}

// In these tests, format 0 goes with .tif names, 1 with .jpg and 2 with .png. Quality matters for
// the .jpg saves.
SaveChoice saveAs(const QString& path, int format, int quality = 85) { return SaveChoice{path, format, quality}; }

}  // namespace

// The shell is rebuilt for each test function, but the temporary folder is a member of the one
// test object, so files written by one test or data row are still there for the next.
class FileMenuTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> shell;
    osk_test::TempDir out;

    QString outFile(const char* name) { return QString::fromStdString(out.file(name)); }
    // False if the photo cannot be opened; otherwise one drag, then whether the project now counts
    // as modified.
    bool openPaintedProject() {
        if (!shell->openPhoto(shell->writePhoto("photo.png", 120, 90))) return false;
        shell->drag(QPoint(20, 30), QPoint(100, 60));
        return shell->project().modified();
    }

private slots:
    void init() { shell = std::make_unique<ShellFixture>(); }
    void cleanup() { shell.reset(); }

    // The typed side sets the other by the photo's aspect, and the shorter side is pushed up to at
    // least 100. Width 90 of 3000 × 2000 would make height 60, so the result is 150 × 100. Height
    // 200 of 100 × 400 would make width 50, so it stays 100 × 400. Height 19000 of 3000 × 300
    // would make width 190000; the width is capped at 20000 and the height follows at 2000.
    void optionsKeepTheAspectAndTheShorterSideAtLeastHundred_data() {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<bool>("typeWidth");
        QTest::addColumn<int>("typed");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("width 150 of 3000 x 2000") << QSize(3000, 2000) << true << 150 << QSize(150, 100);
        QTest::newRow("width 90 of 3000 x 2000") << QSize(3000, 2000) << true << 90 << QSize(150, 100);
        QTest::newRow("height 200 of 100 x 400") << QSize(100, 400) << false << 200 << QSize(100, 400);
        QTest::newRow("height 1000 of 3000 x 2000") << QSize(3000, 2000) << false << 1000 << QSize(1500, 1000);
        QTest::newRow("width beyond what can be read") << QSize(3000, 300) << false << 19000 << QSize(20000, 2000);
    }
    void optionsKeepTheAspectAndTheShorterSideAtLeastHundred() {
        QFETCH(QSize, photo);
        QFETCH(bool, typeWidth);
        QFETCH(int, typed);
        QFETCH(QSize, expected);
        // A bare picture of the row's size is enough for the sheet to start from.
        osk::ImageRGBA picture(photo.width(), photo.height());
        shell->menu().setupProjectDialog(picture);
        QVERIFY(shell->waitForOptionsSheet());
        ProjectOptionsDialog& sheet = *shell->menu().projectOptionsSheet();
        QCOMPARE(sheet.widthField()->value(), photo.width());
        QCOMPARE(sheet.heightField()->value(), photo.height());

        // Only one field is typed into; the other must follow.
        typeInto(typeWidth ? sheet.widthField() : sheet.heightField(), typed);
        QCOMPARE(sizeOf(shell->menu()), expected);
        QCOMPARE(QSize(sheet.widthField()->value(), sheet.heightField()->value()), expected);

        // Cancelling must drop the waiting picture and open no project; QTRY_VERIFY polls until
        // that holds or times out.
        QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!shell->menu().hasPictureWaiting());
        QVERIFY(!osk::atelierGlobal->isProjectOpened());
    }

    // The colour prompt answers (10, 20, 30). Typing width 240 doubles the 120 × 90 photo, so the
    // height becomes 180.
    void optionsChooseTheSizeAndTheBackground() {
        shell->prompts.color = QColor(10, 20, 30);
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90), [this] {
            ProjectOptionsDialog& sheet = *shell->menu().projectOptionsSheet();
            QVERIFY(sheet.paintOnColorButton()->isChecked());
            QTest::mouseClick(sheet.colorButton(), Qt::LeftButton);
            typeInto(sheet.widthField(), 240);
        }));
        const osk::Project& project = shell->project();
        QCOMPARE(QSize(project.width(), project.height()), QSize(240, 180));
        // The source keeps a fully opaque alpha byte.
        QCOMPARE(project.source().at(100, 100) & 0xFF000000u, 0xFF000000u);
        // The background in engine order: 0x0A red in the low byte, 0x14 green, 0x1E blue and 0xFF
        // alpha on top. result() is reached through a non-const reference.
        QCOMPARE(const_cast<osk::Project&>(project).result().at(100, 100), 0xFF1E140Au);
        QCOMPARE(shell->view().size(), QSize(240, 180));
        QVERIFY(shell->menu().saveAllowed());
    }

    void waitSheetShowsTheSetUpProgress() {
        // What the wait sheet and the status line's bar showed at one progress report.
        struct Seen {
            bool sheetVisible;
            QString message;
            int sheetProgress;
            int statusProgress;
        };
        QVector<Seen> seen;
        QObject listener;
        // Registered after the windows, so this sees each percentage once they did.
        NotificationHub::instance().observe(Notification::BottomProgBarAdvanced, &listener,
                                            [this, &seen](QObject*, const QVariantMap&) {
                                                WaitDialog* sheet = shell->menu().waitSheet();
                                                seen.append({sheet->isVisible(), sheet->message(), sheet->progress(),
                                                             shell->window().setupProgressBar()->value()});
                                            });
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        // The set-up must report progress at least three times.
        QVERIFY(seen.size() >= 3);
        for (const Seen& each : seen) {
            QVERIFY(each.sheetVisible);
            QCOMPARE(each.message, QStringLiteral("Analyzing image. Please wait..."));
            // The status line's bar takes the values from 5 % on and hides at the end.
            if (each.sheetProgress >= 5 && each.sheetProgress < 99) QCOMPARE(each.sheetProgress, each.statusProgress);
        }
        // The last report reaches 100.
        QCOMPARE(seen.last().sheetProgress, 100);
        QVERIFY(!shell->menu().waitSheet()->isVisible());
        // Once set-up ends, the sheet is hidden and its message goes back to the general text.
        QCOMPARE(shell->menu().waitSheet()->message(), QStringLiteral("Please wait..."));
        QVERIFY(!shell->window().setupProgressBar()->isVisible());
    }

    void optionsCanPaintOverThePhoto() {
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90), [this] {
            QRadioButton* onPhoto = shell->menu().projectOptionsSheet()->paintOnPhotoButton();
            // The click lands 8 pixels from the radio button's left edge, at half its height.
            // Painting on the photo disables the colour choice.
            QTest::mouseClick(onPhoto, Qt::LeftButton, Qt::NoModifier, QPoint(8, onPhoto->height() / 2));
            QVERIFY(!shell->menu().projectOptionsSheet()->colorButton()->isEnabled());
        }));
        // Painting on the photo starts the result as a copy of the source.
        QCOMPARE(shell->project().result().at(30, 40), shell->project().source().at(30, 40));
    }

    // A .jpg whose bytes are not a readable picture, and clipboard text with no image, each give
    // the same alert. Neither leaves a project or a waiting picture, and text alone keeps the
    // clipboard item disabled.
    void picturesThatCannotBeReadAreReported() {
        QFile junk(outFile("junk.jpg"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("\xFF\xD8\xFF\xE0 not a picture at all");
        junk.close();
        QVERIFY(!shell->menu().openFile(junk.fileName()));
        QGuiApplication::clipboard()->setText(QStringLiteral("words, no picture"));
        shell->menu().doNewFromClipboard();
        QCOMPARE(shell->prompts.alertTitles(),
                 QStringList({QStringLiteral("Unable to open the image"), QStringLiteral("Unable to open the image")}));
        QVERIFY(!shell->menu().newFromClipboardItem->isEnabled());
        QVERIFY(!osk::atelierGlobal->isProjectOpened());
        QVERIFY(!shell->menu().hasPictureWaiting());
    }

    // QTRY_VERIFY waits for the item to notice the clipboard change. In engine order the source
    // pixel is 0x1428C8: 200 = 0xC8 red low, 40 = 0x28 green, 20 = 0x14 blue, with alpha masked
    // off.
    void clipboardPictureStartsAProject() {
        QImage picture(64, 200, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 20));
        QGuiApplication::clipboard()->setImage(picture);
        QTRY_VERIFY(shell->menu().newFromClipboardItem->isEnabled());
        shell->menu().newFromClipboardItem->trigger();
        QVERIFY(shell->waitForOptionsSheet());
        QCOMPARE(sizeOf(shell->menu()), QSize(64, 200));
        QTest::mouseClick(shell->menu().projectOptionsSheet()->okButton(), Qt::LeftButton);
        QTRY_VERIFY(osk::atelierGlobal->isProjectOpened());
        QCOMPARE(shell->project().width(), 64);
        QCOMPARE(shell->project().source().at(50, 50) & 0xFFFFFFu, 0x1428C8u);
    }

    // The first save asks for a path and remembers it. The second save after a new drag reuses
    // that path without a panel, and still clears the modified flag.
    void saveAskedOnceThenSavesToTheSamePath() {
        QVERIFY(openPaintedProject());
        shell->prompts.saveAnswers << saveAs(outFile("painting"), 2);
        shell->menu().saveItem->trigger();
        QCOMPARE(shell->prompts.savePanelsShown.size(), 1);
        QCOMPARE(shell->menu().saveFileName(), outFile("painting"));
        QVERIFY(!shell->project().modified());
        const osk::ImageRGBA first = loaded(outFile("painting"));
        QCOMPARE(first.width, 120u);
        QCOMPARE(first.height, 90u);

        shell->drag(QPoint(10, 80), QPoint(110, 10));
        QVERIFY(shell->project().modified());
        shell->menu().saveItem->trigger();
        QCOMPARE(shell->prompts.savePanelsShown.size(), 1);
        QVERIFY(!shell->project().modified());
        const osk::ImageRGBA second = loaded(outFile("painting"));
        QCOMPARE(second.width, 120u);
        // Both images are 120 × 90, so the first one's byte size covers both. The second drag must
        // have changed the file's contents.
        QVERIFY(std::memcmp(first.pixels, second.pixels, first.byteSize) != 0);
        QVERIFY(shell->prompts.alerts.isEmpty());
    }

    // The project paints over the photo at blend 100. Each of the four Save As triggers takes the
    // next queued answer in order.
    void savedFileShowsTheCanvasUprightInEachFormat() {
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90),
                                 [this] { shell->menu().projectOptionsSheet()->paintOnPhotoButton()->click(); }));
        const osk::ImageRGBA photo = shell->project().source();
        shell->canvas().setAlphaBlend(100);
        shell->prompts.saveAnswers << saveAs(outFile("a.tif"), 0) << saveAs(outFile("a.png"), 2)
                                   << saveAs(outFile("low.jpg"), 1, 10) << saveAs(outFile("high.jpg"), 1, 95);
        for (int i = 0; i < 4; ++i) shell->menu().saveAsItem->trigger();
        for (const char* name : {"a.tif", "a.png"}) {
            const osk::ImageRGBA saved = loaded(outFile(name));
            QCOMPARE(saved.width, 120u);
            // TIFF and PNG keep corner pixels exactly equal to the source, both ways up. The JPEG
            // files are compared only by size.
            QCOMPARE(saved.at(0, 0), photo.at(0, 0));
            QCOMPARE(saved.at(119, 89), photo.at(119, 89));
        }
        QVERIFY(QFile(outFile("low.jpg")).size() < QFile(outFile("high.jpg")).size());
        // The quality of the last JPEG save is kept.
        QCOMPARE(shell->menu().jpegQuality(), 95);
    }

    // The folder in the path does not exist. The project stays open and modified, and no save path
    // is remembered, so the next save asks again.
    void failedSaveKeepsThePaintingOpenAndModified() {
        QVERIFY(openPaintedProject());
        shell->prompts.saveAnswers << saveAs(outFile("missing-folder/painting.png"), 2);
        shell->menu().saveItem->trigger();
        QCOMPARE(shell->prompts.alertTitles(), QStringList({QStringLiteral("Unable to save the painting")}));
        QVERIFY(osk::atelierGlobal->isProjectOpened());
        QVERIFY(shell->project().modified());
        QVERIFY(shell->menu().saveFileName().isEmpty());
    }

    // Answer 0 is Save, 1 is Don't Save and 2 is Cancel, following the button order checked below.
    // confirmSave says whether the save panel returns a file.
    void closingAnUnsavedPaintingAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("confirmSave");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("Save, then saved") << 0 << true << false;
        QTest::newRow("Save, then the panel cancelled") << 0 << false << true;
        QTest::newRow("Don't Save") << 1 << false << false;
        QTest::newRow("Cancel") << 2 << false << true;
    }
    void closingAnUnsavedPaintingAsks() {
        QFETCH(int, answer);
        QFETCH(bool, confirmSave);
        QFETCH(bool, stillOpen);
        // Removed first because the temporary folder is shared by all rows.
        QFile::remove(outFile("closed.png"));
        QVERIFY(openPaintedProject());
        shell->prompts.alertAnswers << answer;
        // An empty optional stands for a cancelled save panel.
        shell->prompts.saveAnswers << (confirmSave ? std::optional(saveAs(outFile("closed.png"), 2)) : std::nullopt);
        shell->menu().closeItem->trigger();
        QCOMPARE(shell->prompts.alerts.size(), 1);
        const Alert& alert = shell->prompts.alerts.first();
        QCOMPARE(alert.title, QStringLiteral("Painting not saved.\nWould you like to save before closing?"));
        QCOMPARE(alert.detail, QStringLiteral("If you choose \"Don't Save\", your painting will be lost"));
        QCOMPARE(alert.buttons.size(), 3);
        QCOMPARE(alert.buttons[1].caption, QStringLiteral("Don't Save"));
        QCOMPARE(osk::atelierGlobal->isProjectOpened(), stillOpen);
        QCOMPARE(QFile::exists(outFile("closed.png")), confirmSave);
        // The paint view is visible only while a project is open.
        QCOMPARE(shell->window().centralWidget()->findChild<PaintView*>()->isVisible(), stillOpen);
    }

    void quittingWithAnUnsavedPainting() {
        QVERIFY(openPaintedProject());
        // "Save" and then no file: asked again; "Cancel" keeps the application.
        shell->prompts.alertAnswers << 0 << 2;
        // close() returns false in both rounds.
        QVERIFY(!shell->window().close());
        QTRY_COMPARE(shell->prompts.alerts.size(), 2);
        QCOMPARE(shell->prompts.savePanelsShown.size(), 1);
        QVERIFY(shell->window().isVisible());

        // "Don't Save" quits without asking again.
        shell->prompts.alertAnswers << 1;
        QVERIFY(!shell->window().close());
        // After Don't Save, close() still returns false; the window disappears afterwards, which
        // QTRY_VERIFY waits for.
        QTRY_VERIFY(!shell->window().isVisible());
        QCOMPARE(shell->prompts.alerts.size(), 3);
    }

    // Cancel keeps the 120-wide project and queues nothing. Save writes kept.png and then goes on
    // to the options for the 200 × 100 photo.
    void openingAnotherPhotoAsksFirst() {
        QVERIFY(openPaintedProject());
        const QString other = shell->writePhoto("other.png", 200, 100);
        shell->prompts.alertAnswers << 2;
        QVERIFY(!shell->menu().openFile(other));
        QCOMPARE(shell->project().width(), 120);
        QVERIFY(!shell->menu().hasPictureWaiting());

        shell->prompts.alertAnswers << 0;
        shell->prompts.saveAnswers << saveAs(outFile("kept.png"), 2);
        shell->menu().openFile(other);
        QVERIFY(QFile::exists(outFile("kept.png")));
        QVERIFY(shell->waitForOptionsSheet());
        QCOMPARE(shell->menu().projectOriginalWidth(), 200);
    }

    void copyPutsTheCanvasOnTheClipboard() {
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        shell->canvas().setZoom(50);
        shell->menu().copyItem->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        // The copy follows the zoomed view, half of 120 × 90, not the project's size.
        QCOMPARE(copied.size(), QSize(60, 45));
    }

    // With no project only creating a project and resetting the database are enabled. After
    // opening, undo stays off because nothing has been painted yet. QVERIFY2 names the item that
    // failed.
    void menuItemsFollowTheProject() {
        Menu& menu = shell->menu();
        for (QAction* item : {menu.saveItem, menu.saveAsItem, menu.copyItem, menu.zoomInItem, menu.undoItem,
                              menu.applyAllItem})
            QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
        QVERIFY(menu.newFromImageItem->isEnabled());
        QVERIFY(menu.resetDatabaseItem->isEnabled());
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        for (QAction* item : {menu.saveItem, menu.saveAsItem, menu.copyItem, menu.zoomOutItem, menu.applyAllItem})
            QVERIFY2(item->isEnabled(), qPrintable(item->text()));
        QVERIFY(!menu.undoItem->isEnabled());
    }

    void openPanelStartsFromTheChosenFile() {
        // The queued file is what the open panel returns.
        shell->prompts.imageFiles << shell->writePhoto("chosen.png", 150, 100);
        shell->menu().newFromImageItem->trigger();
        QVERIFY(shell->waitForOptionsSheet());
        QCOMPARE(shell->menu().projectOriginalWidth(), 150);
    }
};

static RegisterShellTest<FileMenuTest> registration;

#include "FileMenuTest.moc"

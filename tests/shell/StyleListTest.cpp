// The category bar with its menu and the style list: which folder and style become
// current, what is announced, the check marks, and how a modified style reads.
#include <QAction>
#include <QListView>
#include <QTest>
#include <QToolButton>

#include "MainWindow.h"
#include "NotificationHub.h"
#include "SegmentedControl.h"
#include "ShellFixture.h"
#include "ShellTest.h"
#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "objects/style.h"
#include "styleListCtrlr.h"
#include "tbStyleCategs.h"

class StyleListTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> shell;

    // Shortcuts into the window and the global core; currentFolderId assumes a current folder
    // exists.
    tbStyleCategs& categories() { return shell->window().styleCategories(); }
    styleListCtrlr& list() { return shell->window().styleList(); }
    QListView& view() { return *list().stylesView; }
    osk::Folders<osk::Style>& folders() { return osk::atelierGlobal->styleFolders(); }
    int currentFolderId() { return folders().currentFolder()->id; }
    QModelIndex row(int r) { return view().model()->index(r, 0); }
    void clickRow(int r) {
        // Clicks the centre of the row's rectangle in the viewport, which is the widget that
        // receives the view's mouse events.
        QTest::mouseClick(view().viewport(), Qt::LeftButton, Qt::NoModifier, view().visualRect(row(r)).center());
    }
    // Collects the checked menu items so tests can assert exactly which ones are checked, not just
    // that one is.
    QList<QAction*> checkedItems() {
        QList<QAction*> checked;
        for (QAction* item : categories().menuItems())
            if (item->isChecked()) checked << item;
        return checked;
    }

private slots:
    // A fresh shell per test, so folder, selection and style edits never carry over between tests.
    void init() { shell = std::make_unique<ShellFixture>(); }
    void cleanup() { shell.reset(); }

    void startsWithFolderThreeAndItsFirstStyleSelected() {
        // The test database starts in folder 3 on the Oil segment, with two styles, the first one
        // selected.
        QCOMPARE(currentFolderId(), 3);
        QCOMPARE(categories().stylesCategControl->selectedSegment(), int(tbStyleCategs::OilSegment));
        QCOMPARE(view().model()->rowCount(), 2);
        QCOMPARE(row(0).data().toString(), QStringLiteral("Impasto"));
        QCOMPARE(list().selectedRow(), 0);
        QVERIFY(checkedItems().isEmpty());
    }

    void menuChecksExactlyOneItemAndTheBarLeavesChecksAlone() {
        // Counting starts here, so the earlier start-up posts are not included.
        Posted folderChanged(Notification::StyleFolderChanged);
        categories().itemMenuWatercolor->trigger();
        QCOMPARE(currentFolderId(), 4);
        QCOMPARE(folderChanged.count, 1);
        QCOMPARE(checkedItems(), QList<QAction*>{categories().itemMenuWatercolor});
        QCOMPARE(categories().stylesCategControl->selectedSegment(), int(tbStyleCategs::WatercolorSegment));
        // The list followed the folder.
        QCOMPARE(row(0).data().toString(), QStringLiteral("Wet wash"));
        QCOMPARE(list().selectedRow(), 0);

        categories().itemMenuOil->trigger();
        QCOMPARE(checkedItems(), QList<QAction*>{categories().itemMenuOil});

        QTest::mouseClick(categories().stylesCategControl->segmentButton(tbStyleCategs::WatercolorSegment),
                          Qt::LeftButton);
        QCOMPARE(currentFolderId(), 4);
        // Three posts: the watercolor item, the oil item and the watercolor segment click each
        // changed the folder once.
        QCOMPARE(folderChanged.count, 3);
        // The bar moved the folder, but the check mark stays on the last menu choice.
        QCOMPARE(checkedItems(), QList<QAction*>{categories().itemMenuOil});
        QCOMPARE(row(1).data().toString(), QStringLiteral("Dry brush"));
    }

    void aCategoryTheDatabaseLacksChangesNothing() {
        categories().itemMenuWatercolor->trigger();
        Posted folderChanged(Notification::StyleFolderChanged);
        // Neither this item nor the various segment moves the folder or posts anything, and the
        // bar and the checks stay as they were.
        categories().itemMenuPastel->trigger();  // folder 6 is not in this database
        QTest::mouseClick(categories().stylesCategControl->segmentButton(tbStyleCategs::VariousSegment),
                          Qt::LeftButton);
        QCOMPARE(currentFolderId(), 4);
        QCOMPARE(folderChanged.count, 0);
        QCOMPARE(checkedItems(), QList<QAction*>{categories().itemMenuWatercolor});
        QCOMPARE(categories().stylesCategControl->selectedSegment(), int(tbStyleCategs::WatercolorSegment));
    }

    void modifiedStyleReadsWithMarkerAndBoldUntilSaved() {
        const std::shared_ptr<osk::Style> style = osk::atelierGlobal->currentStyle();
        // Renaming and flipping a flag mark the style modified; the list shows it only after
        // StyleEdited is posted.
        style->name = "Aquarelle légère";
        style->setFlag(osk::StyleFlag::Brushes3D, !style->testFlag(osk::StyleFlag::Brushes3D));
        QVERIFY(style->modified);
        NotificationHub::instance().post(Notification::StyleEdited);
        // A modified style reads with a trailing asterisk and in bold; other rows stay plain.
        QCOMPARE(row(0).data().toString(), QStringLiteral("Aquarelle légère*"));
        QVERIFY(row(0).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!row(1).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(row(1).data().toString(), QStringLiteral("Broad strokes"));

        // Nothing is posted after saving, so the list is reloaded by hand; the marker and bold go,
        // and the selection stays on row 0.
        folders().currentFolder()->saveCurrent();
        list().reloadData();
        QCOMPARE(row(0).data().toString(), QStringLiteral("Aquarelle légère"));
        QVERIFY(!row(0).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(list().selectedRow(), 0);
    }

    void clickingTheCurrentRowPostsNothing() {
        Posted styleChanged(Notification::StyleChanged);
        // Clicking the already-selected row posts nothing; a different row posts once and moves
        // the folder's current index.
        clickRow(0);
        QCOMPARE(styleChanged.count, 0);
        QCOMPARE(folders().currentFolder()->currentIndex, 0);

        clickRow(1);
        QCOMPARE(styleChanged.count, 1);
        QCOMPARE(folders().currentFolder()->currentIndex, 1);
        QCOMPARE(osk::atelierGlobal->currentStyle()->name, std::string("Broad strokes"));
        clickRow(1);
        QCOMPARE(styleChanged.count, 1);
    }

    void deletingTheCurrentStyleReloadsTheList() {
        clickRow(1);
        // Removing posts nothing by itself, so the test posts the folder change that makes the
        // list reload and follow the folder's new index.
        folders().currentFolder()->removeCurrent();
        NotificationHub::instance().post(Notification::StyleFolderChanged);
        QCOMPARE(view().model()->rowCount(), 1);
        QCOMPARE(list().selectedRow(), folders().currentFolder()->currentIndex);
    }
};

// Registers this class for main() to run after the others.
static RegisterShellTest<StyleListTest> registration;
#include "StyleListTest.moc"

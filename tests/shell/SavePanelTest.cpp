// The save panel on its own: the format choice, the JPEG quality and the path it gives.
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "SavePanel.h"
#include "ShellTest.h"
#include "support/TestSupport.h"

class SavePanelTest : public QObject {
    Q_OBJECT
    osk_test::TempDir dir;

private slots:
    void formatChoiceSetsTheExtensionAndTheQuality() {
        // The panel starts from a .tif path with format 0 and quality 85, shows only the file
        // name, and keeps the quality field disabled for that format.
        SavePanel panel(nullptr, SaveChoice{QString::fromStdString(dir.file("painting.tif")), 0, 85});
        panel.show();
        QCOMPARE(panel.typedName(), QStringLiteral("painting.tif"));
        QVERIFY(!panel.qualityField()->isEnabled());
        QComboBox* format = panel.formatChoice();
        QCOMPARE(format->count(), 3);
        QCOMPARE(format->itemText(1), QStringLiteral("JPEG -  Joint Photographic Experts Group"));

        // Focus makes the key clicks reach the combo box. Each Down moves one item: 0 to 1 (JPEG,
        // .jpg, quality on), then to 2 (PNG, .png, quality off).
        format->setFocus();
        QTest::keyClick(format, Qt::Key_Down);
        QCOMPARE(panel.choice().formatIndex, 1);
        QCOMPARE(panel.typedName(), QStringLiteral("painting.jpg"));
        QVERIFY(panel.qualityField()->isEnabled());
        QTest::keyClick(format, Qt::Key_Down);
        QCOMPARE(panel.typedName(), QStringLiteral("painting.png"));
        QVERIFY(!panel.qualityField()->isEnabled());
    }

    void typedExtensionsDecideTheFormat_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        // Rows: with no extension, the chosen format's extension is added. A known extension, in
        // any case and including .tiff, is kept and sets the format. An unknown one keeps the
        // chosen format and has its extension appended.
        QTest::newRow("no extension") << "/p/painting" << 1 << "/p/painting.jpg" << 1;
        QTest::newRow("another format's") << "/p/painting.PNG" << 0 << "/p/painting.PNG" << 2;
        QTest::newRow("tiff") << "/p/painting.tiff" << 2 << "/p/painting.tiff" << 0;
        QTest::newRow("not ours") << "/p/painting.bmp" << 0 << "/p/painting.bmp.tif" << 0;
    }
    void typedExtensionsDecideTheFormat() {
        QFETCH(QString, typed);
        QFETCH(int, chosen);
        QFETCH(QString, path);
        QFETCH(int, format);
        // chosen is updated by the call, so it is compared with the expected format afterwards.
        QCOMPARE(SavePanel::resolvedPath(typed, chosen), path);
        QCOMPARE(chosen, format);
    }

    void confirmedPanelGivesThePath() {
        SavePanel panel(nullptr, SaveChoice{QString::fromStdString(dir.file("painting.tif")), 2, 40});
        panel.show();
        // The format index of 2 wins over the .tif in the path, so the panel opens on
        // painting.png.
        QCOMPARE(panel.typedName(), QStringLiteral("painting.png"));
        // The name field is found by object name; the test fails here if the dialog has no such
        // child.
        QLineEdit* name = panel.fileDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("mine"));
        QTest::keyClick(name, Qt::Key_Return);
        // Acceptance is waited for; "mine" with PNG chosen resolves to mine.png in the same
        // folder.
        QTRY_COMPARE(panel.result(), static_cast<int>(QDialog::Accepted));
        QCOMPARE(panel.choice().path, QString::fromStdString(dir.file("mine.png")));
        // The quality is carried through unchanged even though PNG was chosen.
        QCOMPARE(panel.choice().jpegQuality, 40);
    }
};

// Static construction adds this class to shellTests() before main runs.
static RegisterShellTest<SavePanelTest> registration;

#include "SavePanelTest.moc"

// The canvas and its controller: zoom steps, blend, pressure and modifiers of
// gestures, an upright picture, painting and undo.
#include <QLabel>
#include <QPointingDevice>
#include <QSlider>
#include <QTabletEvent>
#include <QTest>
#include <QToolButton>

#include "MainWindow.h"
#include "NotificationHub.h"
#include "ShellFixture.h"
#include "ShellTest.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/project.h"
#include "image/OskaImageIO.h"
#include "menu.h"
#include "paintView.h"
#include "paintViewController.h"
#include "SegmentedControl.h"
#include "tbToolsCtrlr.h"

namespace {

// One call the view's gesture handler received, kept so the checks can run after all events have
// been sent.
struct Gesture {
    PaintView::Phase phase;
    osk::Point<int> point;
    float pressure;
    unsigned modifiers;
};

// The engine word of a screen colour, alpha dropped.
uint32_t rgbOf(const QColor& c) {
    // Red goes in the low byte, green in bits 8 to 15 and blue in bits 16 to 23, so QColor(10, 20,
    // 30) gives 0x1E140A, the order the engine's pixels use once their alpha byte is masked off.
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

// Checks the three low bytes one channel at a time; the loop stops before bit 24, so the alpha
// byte is never looked at. With tolerance 8, 0x000010 against 0x000018 differs by exactly 8 and
// still counts as near.
bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Builds a stylus that reports position and pressure, and sends one tablet event synchronously, so
// the handler has run before this returns.
void sendTablet(QWidget& widget, QEvent::Type type, const QPoint& at, qreal pressure, Qt::MouseButtons buttons) {
    // Static, so every call uses the same device object, and the device outlives each event that
    // points to it.
    static const QPointingDevice pen(QStringLiteral("test pen"), 4711, QInputDevice::DeviceType::Stylus,
                                     QPointingDevice::PointerType::Pen,
                                     QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    // Tilts, tangential pressure, rotation and z are all zero. The event's button is always the
    // left one; only the held buttons differ between press, move and release.
    QTabletEvent event(type, &pen, QPointF(at), widget.mapToGlobal(QPointF(at)), pressure, 0, 0, 0, 0, 0,
                       Qt::NoModifier, Qt::LeftButton, buttons);
    QCoreApplication::sendEvent(&widget, &event);
}

}  // namespace

// Each test function gets a fresh fixture from init and loses it in cleanup, so no project, zoom
// or blend carries over from one test to the next.
class CanvasTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> shell;

private slots:
    void init() { shell = std::make_unique<ShellFixture>(); }
    void cleanup() { shell.reset(); }

    // At 100 the view is the photo's own size and cannot zoom in further. Four zoom-outs go 75,
    // 50, 25 and then stay at 25, and four zoom-ins come back the same way.
    void zoomMovesInStepsOfTwentyFiveBetweenTwentyFiveAndHundred() {
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        PaintViewController& canvas = shell->canvas();
        QCOMPARE(canvas.zoom(), 100);
        QCOMPARE(shell->view().size(), QSize(120, 90));
        QVERIFY(!canvas.zoomInAllowed());

        QList<int> zooms;
        for (int i = 0; i < 4; ++i) {
            shell->menu().zoomOutItem->trigger();
            zooms << canvas.zoom();
        }
        QCOMPARE(zooms, QList<int>({75, 50, 25, 25}));
        // 120 × 0.25 = 30 and 90 × 0.25 = 22.5, which the view shows as 23 rows.
        QCOMPARE(shell->view().size(), QSize(30, 23));
        QVERIFY(!canvas.zoomOutAllowed());

        zooms.clear();
        for (int i = 0; i < 4; ++i) {
            shell->menu().zoomInItem->trigger();
            zooms << canvas.zoom();
        }
        QCOMPARE(zooms, QList<int>({50, 75, 100, 100}));
        QCOMPARE(shell->window().zoomText()->text(), QStringLiteral("100 %"));
    }

    void settingTheSameZoomAnnouncesNothing() {
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        int repaints = 0;
        QObject listener;
        // Counts every NeedsRepaintAll sent while the local listener object exists.
        NotificationHub::instance().observe(Notification::NeedsRepaintAll, &listener,
                                            [&repaints](QObject*, const QVariantMap&) { ++repaints; });
        shell->canvas().setZoom(100);
        // 100 is already the zoom, so no repaint is announced.
        QCOMPARE(repaints, 0);
        shell->canvas().setZoom(50);
        QCOMPARE(repaints, 1);
        // The facade keeps zoom as a factor: 50 becomes 0.5.
        QCOMPARE(osk::atelierIntfGlobal->zoomFactor(), 0.5f);
    }

    // The slider works in percent and the facade in a byte. The starting 192 shows as 75, since
    // 192 × 100 / 255 ≈ 75.3. Setting 75 stores 191 (75 × 255 / 100 = 191.25), and 191 reads back
    // as 74 (≈ 74.9). So a round trip loses one step.
    void blendSliderStoresTheFacadesByte() {
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        QSlider* slider = shell->window().blendSlider();
        QVERIFY(slider->isEnabled());
        QCOMPARE(slider->value(), 75);  // the facade starts at 192
        shell->canvas().setAlphaBlend(75);
        QCOMPARE(static_cast<int>(osk::atelierIntfGlobal->alphaBlend()), 191);
        QCOMPARE(shell->canvas().alphaBlend(), 74);
        QCOMPARE(slider->value(), 74);
        // End moves the slider to its maximum, which is stored as the full byte 255.
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(static_cast<int>(osk::atelierIntfGlobal->alphaBlend()), 255);
    }

    // Three mouse events and four tablet events each reach the handler once, for seven calls.
    void gesturesCarryPressureAndShift() {
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        PaintView& view = shell->view();
        QVector<Gesture> gestures;
        view.setGestureHandler([&gestures](PaintView::Phase phase, const osk::Point<int>& point, float pressure,
                                           unsigned modifiers, osk::Rect<int>&) {
            gestures.append({phase, point, pressure, modifiers});
        });

        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
        sendMouse(view, QEvent::MouseMove, QPoint(20, 22), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 22));
        sendTablet(view, QEvent::TabletPress, QPoint(30, 31), 0.001, Qt::LeftButton);
        sendTablet(view, QEvent::TabletMove, QPoint(32, 33), 0.75, Qt::LeftButton);
        sendTablet(view, QEvent::TabletMove, QPoint(34, 35), 1.0, Qt::LeftButton);
        sendTablet(view, QEvent::TabletRelease, QPoint(34, 35), 0.0, Qt::NoButton);

        QCOMPARE(gestures.size(), 7);
        QCOMPARE(gestures[0].phase, PaintView::Phase::Down);
        QCOMPARE(gestures[0].point, osk::Point<int>(10, 12));
        // A mouse press is always reported at pressure 1.0.
        QCOMPARE(gestures[0].pressure, 1.0f);
        QCOMPARE(gestures[0].modifiers, 0u);
        QCOMPARE(gestures[1].phase, PaintView::Phase::Drag);
        // Shift on the drag arrives as modifier value 2.
        QCOMPARE(gestures[1].modifiers, 2u);
        QCOMPARE(gestures[2].phase, PaintView::Phase::Up);
        // A press at 0.001 comes out as 0.005, while 0.75 and 1.0 come out doubled as 1.5 and 2.0.
        QCOMPARE(gestures[3].pressure, 0.005f);
        QCOMPARE(gestures[4].pressure, 1.5f);
        QCOMPARE(gestures[5].pressure, 2.0f);
        QCOMPARE(gestures[6].phase, PaintView::Phase::Up);
    }

    // The photo is also read straight through the engine's loader, so the shown pixels can be
    // compared with engine rows.
    void canvasShowsThePhotoUpright() {
        const QString path = shell->writePhoto("photo.png", 120, 90);
        osk::ImageRGBA photo;
        QVERIFY(oskaImageIO.loadImage(path.toStdString(), photo));
        QVERIFY(shell->openPhoto(path));
        shell->canvas().setAlphaBlend(0);  // the photo alone
        // Lets queued updates run before the view is grabbed.
        QCoreApplication::processEvents();
        for (int zoom : {100, 50}) {
            shell->canvas().setZoom(zoom);
            QCoreApplication::processEvents();
            const QImage shown = shell->view().grab().toImage();
            // The grab covers exactly the projected picture, so the corner offsets below fall
            // inside it at both zooms.
            QCOMPARE(shown.size(), shell->view().projectSize());
            // width − 3 is 2 pixels in from the right, mirroring x = 2. At zoom 50 the grab is 60
            // × 45, so right is 57 and bottom is 42.
            const int right = shown.width() - 3, bottom = shown.height() - 3;
            // Row 0 of the engine image is the picture's bottom row.
            QVERIFY(near(rgbOf(shown.pixelColor(2, 2)), photo.at(2, 87) & 0xFFFFFF, 8));
            // The shown top row matches engine row 87 (90 − 1 − 2), and x 117 is 2 in from the
            // photo's right edge. Each channel may differ by up to 8.
            QVERIFY(near(rgbOf(shown.pixelColor(right, 2)), photo.at(117, 87) & 0xFFFFFF, 8));
            // The shown bottom matches engine row 2, near the engine's start.
            QVERIFY(near(rgbOf(shown.pixelColor(2, bottom)), photo.at(2, 2) & 0xFFFFFF, 8));
            QVERIFY(near(rgbOf(shown.pixelColor(right, bottom)), photo.at(117, 2) & 0xFFFFFF, 8));
        }
    }

    // One row for each segment index, 0 to 3, of the tool control.
    void everyToolPaintsWithADrag_data() {
        QTest::addColumn<int>("segment");
        QTest::newRow("Auto") << 0;
        QTest::newRow("Pattern") << 1;
        QTest::newRow("Free-hand") << 2;
        QTest::newRow("Band") << 3;
    }
    // The tool is set both through the toolbar and through its segmented control. One drag must
    // then leave exactly one undo step and change what the view shows.
    void everyToolPaintsWithADrag() {
        QFETCH(int, segment);
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        shell->canvas().setAlphaBlend(100);
        const QImage before = shell->view().grab().toImage();
        shell->window().toolBar().selectToolInt(segment);
        shell->window().toolBar().toolsControl->setSelectedSegment(segment);
        shell->drag(QPoint(15, 20), QPoint(105, 70));
        QCoreApplication::processEvents();
        QCOMPARE(shell->project().undoQueue()->undoCount(), std::size_t(1));
        QVERIFY(shell->view().grab().toImage() != before);
    }

    void dragPaintsAndUndoTakesItBack() {
        QVERIFY(shell->openPhoto(shell->writePhoto("photo.png", 120, 90)));
        shell->canvas().setAlphaBlend(100);  // the painting alone
        const QImage before = shell->view().grab().toImage();
        // At blend 100 an untouched painting shows white in the middle.
        QCOMPARE(before.pixelColor(60, 45), QColor(Qt::white));
        QVERIFY(!shell->menu().undoItem->isEnabled());

        shell->drag(QPoint(20, 30), QPoint(100, 60));
        QCoreApplication::processEvents();
        QVERIFY(shell->project().modified());
        // The status line counts undo and redo steps in this exact spacing.
        QCOMPARE(shell->window().statusText()->text(), QStringLiteral("Undo Left:1 / Redo Left: 0"));
        QVERIFY(shell->view().grab().toImage() != before);
        QVERIFY(shell->menu().undoItem->isEnabled());

        shell->menu().undoItem->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(shell->window().statusText()->text(), QStringLiteral("Undo Left:0 / Redo Left: 1"));
        // Undo brings the shown image back pixel for pixel.
        QCOMPARE(shell->view().grab().toImage(), before);
        QVERIFY(shell->menu().redoItem->isEnabled());
    }
};

static RegisterShellTest<CanvasTest> registration;

#include "CanvasTest.moc"

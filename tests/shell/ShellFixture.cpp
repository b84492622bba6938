/*
 * Sets up the world each desktop-application test runs in. It points the core at a data folder and
 * a template database through environment variables, then starts the core the way the program
 * does. It then shows a main window whose alerts and panels are answered by ScriptedPrompts. Tests
 * drive the interface through helpers: opening a photo through the menu and the options sheet,
 * dragging across the paint view, and counting posted notifications. Teardown goes in order: the
 * window first, then any pending events, then the global core and the environment variables, so
 * the next fixture starts cleanly.
 */
#include "ShellFixture.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "MainWindow.h"
#include "NotificationHub.h"
#include "ProjectOptionsDialog.h"
#include "domain/Atelier.h"
#include "domain/project.h"
#include "domain/startup.h"
#include "image/OskaImageIO.h"
#include "menu.h"
#include "paintView.h"
#include "support/AtelierFixture.h"

namespace {

// The small test database, built once for the whole run.
const QString& templateDatabase() {
    // Static, so the folder and its database file last for the whole process; the lambda below
    // runs only on the first call, and every later fixture reuses the same file.
    static osk_test::TempDir folder;
    static const QString path = [] {
        const std::string file = folder.file("ae.db");
        osk_test::createAtelierDatabase(file);
        return QString::fromStdString(file);
    }();
    return path;
}

}  // namespace

int ScriptedPrompts::alert(QWidget*, const Alert& alert) {
    alerts.append(alert);
    // Answers are used in queue order; once the queue is empty every alert gets 0, the first
    // button.
    return alertAnswers.isEmpty() ? 0 : alertAnswers.takeFirst();
}

bool ScriptedPrompts::chooseImageFile(QWidget*, QString& path) {
    // An empty queue behaves like a cancelled panel and leaves path untouched.
    if (imageFiles.isEmpty()) return false;
    path = imageFiles.takeFirst();
    return true;
}

bool ScriptedPrompts::chooseSavePath(QWidget*, SaveChoice& choice) {
    // Each request is recorded as offered, before it is answered, so tests can check cancelled
    // panels too.
    savePanelsShown.append(choice);
    if (saveAnswers.isEmpty()) return false;
    const std::optional<SaveChoice> answer = saveAnswers.takeFirst();
    // A nullopt entry is used up like any answer, and the panel counts as cancelled.
    if (!answer) return false;
    choice = *answer;
    return true;
}

bool ScriptedPrompts::chooseColor(QWidget*, QColor& chosen, const QString&) {
    // The colour is not used up: with a colour set, every request gets it, and with none set,
    // every request cancels.
    if (!color) return false;
    chosen = *color;
    return true;
}

QStringList ScriptedPrompts::alertTitles() const {
    QStringList titles;
    for (const Alert& alert : alerts) titles << alert.title;
    return titles;
}

ShellFixture::ShellFixture(const QString& dataFolder) {
    // With no override, the data folder is a "data" entry inside this fixture's temporary
    // directory.
    dataFolder_ = dataFolder.isEmpty() ? QString::fromStdString(dir_.file("data")) : dataFolder;
    qputenv("CORVINA_DATA_DIR", QFile::encodeName(dataFolder_));
    qputenv("CORVINA_TEMPLATE", QFile::encodeName(templateDatabase()));
    // Reset before initAe so the status the tests read afterwards comes from this start and not
    // from an earlier fixture.
    osk::launchStatus = osk::LaunchUndetermined;
    osk::initAe();
    window_ = std::make_unique<MainWindow>(prompts);
    window_->resize(900, 600);
    window_->show();
    // Lets the window's show and any queued start-up work run before the test begins.
    QCoreApplication::processEvents();
}

ShellFixture::~ShellFixture() {
    // The window goes before the core, while the core it may still reach is alive.
    window_.reset();
    // Whatever the test queued must not reach the next one.
    QCoreApplication::processEvents();
    osk::atelierGlobal.reset();
    qunsetenv("CORVINA_DATA_DIR");
    qunsetenv("CORVINA_TEMPLATE");
}

Menu& ShellFixture::menu() { return window_->menu(); }
PaintView& ShellFixture::view() { return window_->paintView(); }
PaintViewController& ShellFixture::canvas() { return window_->paintViewController(); }
osk::Project& ShellFixture::project() { return osk::atelierGlobal->project(); }

QString ShellFixture::writePhoto(const QString& name, int width, int height) {
    const std::string path = dir_.file(name.toStdString());
    // On failure the result is an empty string, so a later openPhoto gets an empty path.
    if (!oskaImageIO.saveImage(path, osk_test::makeAsymmetricImage(width, height),
                               osk::EncodingFormat{osk::EncodingFormat::PNG}))
        return QString();
    return QString::fromStdString(path);
}

bool ShellFixture::waitForOptionsSheet() {
    // Polls for up to 2000 ms until the sheet exists and is visible.
    return QTest::qWaitFor([this] { return menu().projectOptionsSheet() && menu().projectOptionsSheet()->isVisible(); },
                           2000);
}

bool ShellFixture::openPhoto(const QString& path, const std::function<void()>& configure) {
    // Fails early if the menu refuses the file or the sheet never appears; configure runs while
    // the sheet is open, before OK is clicked.
    if (!menu().openFile(path) || !waitForOptionsSheet()) return false;
    if (configure) configure();
    QTest::mouseClick(menu().projectOptionsSheet()->okButton(), Qt::LeftButton);
    // Opening finishes after the click, so this waits up to 5000 ms for the global core to report
    // an open project.
    return QTest::qWaitFor([] { return osk::atelierGlobal && osk::atelierGlobal->isProjectOpened(); }, 5000);
}

void ShellFixture::drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers) {
    PaintView& canvasView = view();
    // The press sets button and buttons to LeftButton, the moves report NoButton with LeftButton
    // held, and the release reports LeftButton with nothing held.
    sendMouse(canvasView, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    constexpr int steps = 8;
    // Each step moves a fraction i/8 of the way, rounded by QPoint's division. From (10,10) to
    // (100,80), step 1 adds (90,70)/8 = (11.25,8.75), which rounds to (11,9) and gives (21,19).
    // Step 8 lands exactly on the end point.
    for (int i = 1; i <= steps; ++i)
        sendMouse(canvasView, QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton,
                  modifiers);
    sendMouse(canvasView, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

Posted::Posted(const QString& name) {
    // The observer lambda ignores the sender and the payload and only counts; this object is
    // passed as the observer's context.
    NotificationHub::instance().observe(name, this, [this](QObject*, const QVariantMap&) { ++count; });
}

void sendMouse(QWidget& widget, int type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
    // The global position comes from mapping the local point, and sendEvent delivers it at once,
    // not through the queue.
    QMouseEvent event(static_cast<QEvent::Type>(type), QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons,
                      modifiers);
    QCoreApplication::sendEvent(&widget, &event);
}

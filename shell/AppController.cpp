/*
 * Links the shell window to the core's life. It reports the start-up status through Prompts and
 * refuses to quit while an open project is modified. It resets the database through doResetDB,
 * which wraps removing and restarting the core in coreWillBeReplaced and coreReplaced signals. The
 * db* getters back Qt properties that are re-read whenever databaseChanged is emitted.
 */
#include "AppController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QWidget>

#include "Prompts.h"
#include "domain/Atelier.h"
#include "domain/project.h"
#include "domain/startup.h"
#include "menu.h"

AppController::AppController(QWidget& window, Prompts& prompts) : QObject(&window), window_(window), prompts_(prompts) {}

void AppController::setMenu(Menu* menu) { menu_ = menu; }

void AppController::applicationWillFinishLaunching() {
    if (osk::launchStatus != osk::LaunchCoreReady) showLaunchStatusError();
}

void AppController::showLaunchStatusError() {
    // A database that is ready but has no core yet is also not reported; every other status shows
    // its title and detail as a critical message.
    if (osk::launchStatus == osk::LaunchDatabaseReady || osk::launchStatus == osk::LaunchCoreReady) return;
    const osk::LaunchMessage message = osk::launchStatusMessage(osk::launchStatus);
    prompts_.inform(&window_, QMessageBox::Critical, QString::fromUtf8(message.title),
                    QString::fromUtf8(message.detail), QStringLiteral("Ok"));
}

bool AppController::applicationShouldTerminate() {
    if (!osk::atelierGlobal || !osk::atelierGlobal->isProjectOpened()) return true;
    if (!osk::atelierGlobal->project().modified()) return true;
    // menu_ is a QPointer, so it is null once the menu is destroyed; the quit is still refused
    // then, and nothing asks to save.
    if (menu_) menu_->checkSaveAndQuitApp();
    return false;
}

void AppController::resetDb() {
    if (!doResetDB(true)) {
        prompts_.inform(&window_, QMessageBox::Critical, QStringLiteral("The Corvina Database could not be reset"),
                        QStringLiteral("The database that comes with Corvina is missing, or the folder\n\"%1\"\n"
                                       "cannot be written. Your database is as it was.")
                            .arg(QDir::toNativeSeparators(QString::fromStdString(osk::supportFolderPath()))),
                        QStringLiteral("Ok"));
        return;
    }
    prompts_.inform(&window_, QMessageBox::Information, QStringLiteral("Corvina Database Recovered"),
                    QStringLiteral("The Corvina Database is\n\"%1\"\nIt is recommended to Quit Corvina").arg(dbLocation()),
                    QStringLiteral("Ok"));
}

bool AppController::doResetDB(bool restart) {
    // Emitted before removeAe, so listeners can let go of the old core's objects while they still
    // exist.
    emit coreWillBeReplaced();
    const bool replaced = osk::removeAe();
    if (replaced && restart) {
        osk::launchStatus = osk::LaunchUndetermined;
        // The new core gets the desktop highlight colour, and a failed start is reported straight
        // away.
        osk::initAe(highlightColor());
        showLaunchStatusError();
    }
    // Both signals are emitted on either outcome, so listeners re-attach whether the old core
    // stayed or a new one (or none) replaced it.
    emit coreReplaced();
    emit databaseChanged();
    return replaced;
}

QString AppController::dbStatus() const {
    // The status depends only on whether a core object exists, not on the file on disk.
    return osk::atelierGlobal ? QStringLiteral("Okey") : QStringLiteral("Database damaged!");
}

QColor AppController::dbColor() const {
    return osk::atelierGlobal ? QColor::fromRgbF(0.15f, 0.7f, 0.1f, 1.0f) : QColor::fromRgbF(0.7f, 0.12f, 0.1f, 1.0f);
}

QString AppController::dbLocation() const {
    return QDir::toNativeSeparators(QDir(QString::fromStdString(osk::supportFolderPath())).filePath(QStringLiteral("ae.db")));
}

QString AppController::dbSize() const {
    const QFileInfo file(dbLocation());
    // A missing file reports "0", not an error.
    return QString::number(file.exists() ? file.size() : 0);
}

uint32_t AppController::highlightColor() {
    // The word is packed as alpha 0x7F, blue in bits 16-23, green in 8-15 and red in 0-7; pure red
    // (255, 0, 0) becomes 0x7F0000FF.
    const QColor color = QApplication::palette().color(QPalette::Highlight);
    // The core draws selections half transparent.
    return 0x7F000000u | (static_cast<uint32_t>(color.blue()) << 16) | (static_cast<uint32_t>(color.green()) << 8) |
           static_cast<uint32_t>(color.red());
}

// The application's side of the engine's life: reports what went wrong at start-up,
// resets the database, and keeps the application from quitting over an unsaved
// painting.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class Menu;
class Prompts;

class AppController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString dbStatus READ dbStatus NOTIFY databaseChanged)
    Q_PROPERTY(QColor dbColor READ dbColor NOTIFY databaseChanged)
    Q_PROPERTY(QString dbLocation READ dbLocation NOTIFY databaseChanged)
    Q_PROPERTY(QString dbSize READ dbSize NOTIFY databaseChanged)

public:
    AppController(QWidget& window, Prompts& prompts);

    void setMenu(Menu* menu);

    // The window is up: says what went wrong at start-up, if anything.
    void applicationWillFinishLaunching();
    void showLaunchStatusError();
    // False cancels this request; the menu quits again itself once the painting is
    // saved or given up.
    bool applicationShouldTerminate();

    // Resets the database and restarts the core, then says so.
    void resetDb();
    // False when the database could not be replaced (the old core is kept then).
    bool doResetDB(bool restart);

    QString dbStatus() const;
    QColor dbColor() const;
    QString dbLocation() const;
    QString dbSize() const;

    // The highlight colour of the desktop as the core takes it.
    static uint32_t highlightColor();

signals:
    void databaseChanged();
    // The core and everything made on it are about to go ...
    void coreWillBeReplaced();
    // ... and a new one (or none, when it could not start) took its place.
    void coreReplaced();

private:
    QWidget& window_;
    Prompts& prompts_;
    QPointer<Menu> menu_;
};

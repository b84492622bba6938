// What every test of the desktop application starts from: its own data folder and
// template database, the application core started on them as the program starts
// it, and the main window, whose questions a script answers.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "Prompts.h"
#include "support/TestSupport.h"

class MainWindow;
class Menu;
class PaintView;
class PaintViewController;

namespace osk {
class Project;
}

// Answers alerts and panels from lists, and remembers what it was asked.
class ScriptedPrompts : public Prompts {
public:
    QVector<Alert> alerts;
    QList<int> alertAnswers;  // button indexes; the first button once they run out
    QStringList imageFiles;   // answers of the open panel; cancelled once they run out
    QList<std::optional<SaveChoice>> saveAnswers;  // answers of the save panel; nullopt cancels
    QVector<SaveChoice> savePanelsShown;
    std::optional<QColor> color;

    int alert(QWidget* parent, const Alert& alert) override;
    bool chooseImageFile(QWidget* parent, QString& path) override;
    bool chooseSavePath(QWidget* parent, SaveChoice& choice) override;
    bool chooseColor(QWidget* parent, QColor& color, const QString& title) override;

    QStringList alertTitles() const;
};

class ShellFixture {
public:
    // Starts the core on a copy of the small test database (dataFolder overrides
    // the data folder, e.g. with one that cannot be used).
    explicit ShellFixture(const QString& dataFolder = QString());
    ~ShellFixture();

    MainWindow& window() { return *window_; }
    Menu& menu();
    PaintView& view();
    PaintViewController& canvas();
    osk::Project& project();
    QString dataFolder() const { return dataFolder_; }

    // A photo file whose quadrants differ and whose bottom-left pixel is unique.
    QString writePhoto(const QString& name, int width, int height);
    // Opens the photo through the menu and confirms the project options;
    // configure may change them first. True once the project is open.
    bool openPhoto(const QString& path, const std::function<void()>& configure = {});
    // Waits for the project-options sheet.
    bool waitForOptionsSheet();
    // A drag with the left button from one point to another, in steps.
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    ScriptedPrompts prompts;

private:
    osk_test::TempDir dir_;
    QString dataFolder_;
    std::unique_ptr<MainWindow> window_;
};

// Counts the notifications of one name posted while it lives.
class Posted : public QObject {
public:
    explicit Posted(const QString& name);
    int count = 0;
};

// Sends a mouse event with the given buttons and modifiers to a widget.
void sendMouse(QWidget& widget, int type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

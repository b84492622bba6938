// corvina-desktop [PHOTO]: the desktop application. The database is prepared and
// the application core created before the event loop starts; the core is dropped
// (closing the database) once the loop has ended.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>

#include "AppController.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "domain/Atelier.h"
#include "domain/startup.h"
#include "menu.h"

int main(int argc, char* argv[]) {
    osk::launchStatus = osk::LaunchUndetermined;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvina"));
    QApplication::setDesktopFileName(QStringLiteral("corvina"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/corvina/corvina.png")));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Corvina turns a photo into a painting."));
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("photo"), QStringLiteral("A photo to open."), QStringLiteral("[PHOTO]"));
    options.process(application);

    osk::initAe(AppController::highlightColor());
    int result = 0;
    {
        DialogPrompts prompts;
        MainWindow window(prompts);
        window.show();
        const QStringList photos = options.positionalArguments();
        QTimer::singleShot(0, &window, [&window, photos] {
            window.appController().applicationWillFinishLaunching();
            if (!photos.isEmpty() && osk::atelierGlobal) window.menu().openFile(photos.first());
        });
        result = QApplication::exec();
    }
    osk::atelierGlobal.reset();
    return result;
}

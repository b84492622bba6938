// Runs the test classes of the desktop application, each registered by its file:
// all of them, or the one named first on the command line (test_shell CanvasTest ...).
#include <QApplication>
#include <QTest>

#include "ShellTest.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Closing the main window in a test must not end anything.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int failures = 0;
    bool ran = false;
    for (const auto& makeTest : shellTests()) {
        const std::unique_ptr<QObject> test = makeTest();
        if (only.isEmpty() || only.startsWith(QLatin1Char('-'))) {
            failures += QTest::qExec(test.get(), argc, argv);
            ran = true;
        } else if (only == QLatin1String(test->metaObject()->className())) {
            // The class name is not one of Qt Test's own arguments.
            argv[1] = argv[0];
            failures += QTest::qExec(test.get(), argc - 1, argv + 1);
            ran = true;
        }
    }
    return ran && failures == 0 ? 0 : 1;
}

// Runs every test class of the desktop application; each registers itself.
#include <QApplication>
#include <QTest>

#include "ShellTest.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Closing the main window in a test must not end anything.
    QApplication::setQuitOnLastWindowClosed(false);
    int failures = 0;
    for (const auto& makeTest : shellTests()) {
        const std::unique_ptr<QObject> test = makeTest();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}

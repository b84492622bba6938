// Registration of the test classes that main() runs one after the other.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

using ShellTestFactory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<ShellTestFactory>& shellTests() {
    static std::vector<ShellTestFactory> tests;
    return tests;
}

template <typename Test>
struct RegisterShellTest {
    RegisterShellTest() {
        shellTests().push_back([] { return std::make_unique<Test>(); });
    }
};

// Checking the message of an exception a call is expected to throw.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace osk_test {

// The what() text of the exception the call throws; empty when it throws none.
template <typename F>
std::string messageOf(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Fails the test unless the call throws std::runtime_error with exactly this message.
template <typename F>
void expectMessage(F f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "expected \"" << message << "\"";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message);
    }
}

}  // namespace osk_test

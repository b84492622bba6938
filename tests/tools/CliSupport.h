// Running the corvina command from tests: in process, or as the built program.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Command.h"
#include "domain/Atelier.h"
#include "image/OskaImageIO.h"
#include "support/AtelierFixture.h"
#include "support/StrokeFixtures.h"
#include "support/TestSupport.h"

namespace osk_test {

struct CliResult {
    int code;
    std::string out;
    std::string err;
};

inline CliResult runInProcess(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    corvina::Console console{out, err, false};
    const int code = corvina::runCorvina(args, console);
    return {code, out.str(), err.str()};
}

inline long lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the built program through the shell; arguments are quoted by the caller.
inline CliResult runBinary(const std::string& arguments, const TempDir& dir) {
    const std::string command = std::string("'") + CORVINA_BINARY + "' " + arguments + " >'" + dir.file("stdout") +
                                "' 2>'" + dir.file("stderr") + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir.file("stdout")), readFile(dir.file("stderr"))};
}

// A command run against a database of its own, placed from the small fixture
// template (folders "Oil painting" and "Watercolor" with two styles each), on a
// photo of the given size whose corners differ.
class CommandTest : public ::testing::Test {
protected:
    CommandTest(int photoWidth, int photoHeight) {
        templateFile = dir.file("template.db");
        createAtelierDatabase(templateFile);
        setenv("CORVINA_TEMPLATE", templateFile.c_str(), 1);
        dataDir = dir.file("data");
        photo = dir.file("photo.png");
        EXPECT_TRUE(osk::oskaImageIO.saveImage(photo, makeAsymmetricImage(photoWidth, photoHeight),
                                               osk::EncodingFormat{osk::EncodingFormat::PNG}));
    }
    ~CommandTest() override {
        osk::atelierGlobal.reset();
        unsetenv("CORVINA_TEMPLATE");
        unsetenv("CORVINA_DATA_DIR");
    }

    TempDir dir;
    std::string templateFile, dataDir, photo;
};

}  // namespace osk_test

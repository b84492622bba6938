// A core on the small test database with its interaction facade, and a helper
// that opens a project over a background, for tests of the facade, the tools
// and apply-all.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/project.h"
#include "support/AtelierFixture.h"
#include "support/StrokeFixtures.h"
#include "support/TestSupport.h"

namespace osk_test {

class FacadeTest : public ::testing::Test {
protected:
    static constexpr uint32_t background = 0xFFFFFFFFu;

    // The database is built once and copied for each test.
    static void SetUpTestSuite() {
        templateDir = new TempDir;
        createAtelierDatabase(templateDir->file("ae.db"));
    }
    static void TearDownTestSuite() {
        delete templateDir;
        templateDir = nullptr;
    }

    FacadeTest() {
        std::filesystem::copy_file(templateDir->file("ae.db"), dir.file("ae.db"));
        core = std::make_unique<osk::Atelier>(dir.file("ae.db"), kFixturePreviewWidth, kFixturePreviewHeight);
        facade = osk::atelierIntfGlobal.get();
    }

    // A photograph of width x height; the painting starts as the plain background.
    void openProject(int width = 120, int height = 90, bool undo = true) {
        osk::ImageRGBA photo = sourcePhotoCrop(width, height);
        core->newProject(dir.path(), photo, 1.0f, undo, false, background);
    }
    osk::Project& project() { return core->project(); }
    std::size_t undoFrames() { return project().undoQueue()->undoCount(); }

    static inline TempDir* templateDir = nullptr;
    TempDir dir;
    std::unique_ptr<osk::Atelier> core;
    osk::AeIntf* facade = nullptr;
};

}  // namespace osk_test

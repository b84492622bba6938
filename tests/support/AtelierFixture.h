// A small but complete application database for tests that need the application
// core: two style folders (ids 3 and 4) with two styles each, an empty third style
// folder (id 5), a pattern folder (id 1) with three patterns, stock-bitmap
// libraries 1 (two brushes), 2 (one texture) and 3, one preview image, the
// parameter table and the preferences.
#pragma once

#include <string>

#include "db/UniqueID.h"

namespace osk_test {

// Preview images of the fixture are stored at this size, so a core built with it
// needs no resampling.
constexpr int kFixturePreviewWidth = 92;
constexpr int kFixturePreviewHeight = 72;

osk::UniqueID fixtureBrushA();
osk::UniqueID fixtureBrushB();
osk::UniqueID fixtureTexture();

// Builds the database at path, replacing any file there.
void createAtelierDatabase(const std::string& path);

}  // namespace osk_test

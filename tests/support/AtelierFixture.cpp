/*
 * Builds the complete test database that the header describes. createFixtureDatabase lays down the
 * schema, and the helpers from FixtureDb then fill it: parameter rows, two pattern-sample
 * preferences, folders with fixed ids, three stock-bitmap sets and their three generated bitmaps,
 * one photograph with its extracted feature image, four styles and three patterns. Folders and
 * bitmap sets go in before the styles, items and patterns that name their ids. The three UID
 * accessors let tests find the stored bitmaps by the same ids the rows were written with.
 */
#include "support/AtelierFixture.h"

#include <cmath>

#include "image/FeatureExtraction.h"
#include "image/ImageRGBA.h"
#include "objects/proceduralBitmaps.h"
#include "support/FixtureDb.h"

namespace osk_test {

namespace {

// A colourful photograph stand-in with some structure for the direction field.
osk::ImageRGBA fixturePhoto() {
    // The image is filled at the fixture's preview size, so a core loading it gets the stored
    // pixels unscaled.
    osk::ImageRGBA photo(kFixturePreviewWidth, kFixturePreviewHeight);
    for (int y = 0; y < kFixturePreviewHeight; ++y)
        for (int x = 0; x < kFixturePreviewWidth; ++x) {
            // Red rises from 0 at the left edge to 255 at the right. Dividing by width - 1 makes
            // the last column exact: with width 92, x = 91 gives 91 * 255 / 91 = 255.
            const unsigned r = static_cast<unsigned>(x * 255 / (static_cast<int>(photo.width) - 1));
            const unsigned g = static_cast<unsigned>(y * 255 / (static_cast<int>(photo.height) - 1));
            // Blue swings between 0 and 255 along the diagonal, with a period of 2π / 0.2, about
            // 31 pixels. This gives the direction field stripes to follow.
            const unsigned b = static_cast<unsigned>(127.5 + 127.5 * std::sin((x + y) * 0.2));
            // Alpha is fully opaque in the top byte, blue sits at bits 16 to 23, green at bits 8
            // to 15 and red in the low byte.
            photo.at(x, y) = 0xFF000000u | (b << 16) | (g << 8) | r;
        }
    return photo;
}

std::string uidText(const osk::UniqueID& uid) { return uid.asString(); }

}  // namespace

osk::UniqueID fixtureBrushA() { return osk::softRoundBrushUID(); }
osk::UniqueID fixtureBrushB() { return osk::bristleFlatBrushUID(); }
osk::UniqueID fixtureTexture() { return osk::paperGrainTextureUID(); }

void createAtelierDatabase(const std::string& path) {
    createFixtureDatabase(path);
    sqlite3x::sqlite3_connection connection(path);
    insertDefaultParams(connection);
    insertConfig(connection, "PatternSampleWidth", "256");
    insertConfig(connection, "PatternSampleHeight", "256");

    execScript(connection,
               "INSERT INTO folders(`id`,`name`,`type`) VALUES (1,'Patterns',1);"
               "INSERT INTO folders(`id`,`name`,`type`) VALUES (3,'Oil painting',0);"
               "INSERT INTO folders(`id`,`name`,`type`) VALUES (4,'Watercolor',0);"
               "INSERT INTO folders(`id`,`name`,`type`) VALUES (5,'Empty',0);");

    insertStockBitmapSet(connection, 1, "brushes", 16, 16, 256, 256);
    insertStockBitmapSet(connection, 2, "textures", 16, 16, 1024, 1024);
    insertStockBitmapSet(connection, 3, "third", 16, 16, 256, 256);
    insertStockBitmapItem(connection, uidText(fixtureBrushA()), pngBytes(*osk::makeSoftRoundBrush(128, 64)), 1);
    insertStockBitmapItem(connection, uidText(fixtureBrushB()), pngBytes(*osk::makeBristleFlatBrush(128, 32)), 1);
    insertStockBitmapItem(connection, uidText(fixtureTexture()), pngBytes(*osk::makePaperGrainTexture(128, 128)), 2);

    const osk::ImageRGBA photo = fixturePhoto();
    osk::ImageRGBA feature;
    // The callback returns true on every call.
    osk::extractFeatures(photo, feature, [](int) { return true; });
    insertPreviewImage(connection, pngBytes(photo), pngBytes(feature));

    const std::string brushA = uidText(fixtureBrushA()), brushB = uidText(fixtureBrushB());
    const std::string texture = uidText(fixtureTexture());
    // The styles of folder 3 are inserted in this order, so index 1 of that folder is "Broad
    // strokes", which the shell tests select.
    insertStyle(connection, 3, "Impasto", brushA, texture);
    insertStyle(connection, 3, "Broad strokes", brushB, texture);
    insertStyle(connection, 4, "Wet wash", brushA, texture);
    insertStyle(connection, 4, "Dry brush", brushB, texture);

    // Each frame is a list of strokes and each stroke a list of points. Cross draws two diagonals
    // across a 60 by 60 square.
    const PatternFrameRows cross = {{{0, 0}, {60, 60}}, {{0, 60}, {60, 0}}};
    const PatternFrameRows bars = {{{0, 0}, {0, 80}}, {{20, 0}, {20, 80}}, {{40, 0}, {40, 80}}};
    const PatternFrameRows zigzag = {{{0, 0}, {20, 30}, {40, 0}, {60, 30}}};
    insertPattern(connection, 1, "Cross", true, {cross});
    // Bars is the only pattern with two frames: its three vertical bars, then the zigzag.
    insertPattern(connection, 1, "Bars", false, {bars, zigzag});
    insertPattern(connection, 1, "Zigzag", false, {zigzag});
}

}  // namespace osk_test

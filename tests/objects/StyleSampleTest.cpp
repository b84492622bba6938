// The style sample on its own (stored settings and pictures, errors, notices,
// switching photographs) and with the application core, whose brushes it
// paints with and whose preview size and photograph list it follows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <boost/format.hpp>

#include "db/sqlite/sqlite3x.h"
#include "domain/Atelier.h"
#include "image/FeatureExtraction.h"
#include "image/OskaImageIO.h"
#include "objects/builtinPictures.h"
#include "objects/previewImages.h"
#include "objects/style.h"
#include "objects/styleSample.h"
#include "support/AtelierFixture.h"
#include "support/ExpectError.h"
#include "support/FixtureDb.h"
#include "support/ImageCompare.h"
#include "support/TestSupport.h"

namespace {

using osk::ImageRGBA;
using osk::Point;
using osk::Style;
using osk::StyleSample;
using osk_test::expectMessage;
using osk_test::samePixels;

// Larger than both notices, so they land whole in the middle.
constexpr int kWidth = 300;
constexpr int kHeight = 120;

// Identifier texts of 32 hex digits that SetUp stores in the style row as its brush and texture.
const std::string kBrush = "000000010000000200000003000000ff";
const std::string kTexture = "0000000a0000000b0000000c0000000d";

// The message of the StyleSample::Error the call throws; empty when it throws none.
std::string sampleErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const StyleSample::Error& e) {
        return e.message;
    }
    // Exceptions of any other type are not caught here and leave the call.
    return "";
}

// White, 0xFFFFFFFF, is the blank colour of an unpainted sample; an image with no pixels counts as
// all white.
bool allPixels(const ImageRGBA& image, uint32_t color) {
    for (size_t i = 0; i < image.pixelCount(); ++i)
        if (image.pixels[i] != color) return false;
    return true;
}

class StyleSampleTest : public ::testing::Test {
protected:
    // A photograph and its feature map are stored, then a style row with id 3 pointing at them,
    // then that row is loaded; the case loop calls this again to start over.
    void SetUp() override {
        photoKey = insertPhoto(osk_test::makeAsymmetricImage(kWidth, kHeight));
        styleId = static_cast<int>(osk_test::insertStyle(*db, 3, "Impasto", kBrush, kTexture, photoKey));
        style = std::make_unique<Style>(*db, styleId);
    }

    int insertPhoto(const ImageRGBA& photo) {
        ImageRGBA features;
        // The feature map is computed from the photograph itself, so both stored pictures have the
        // same size; the callback always returns false.
        osk::extractFeatures(photo, features, [](int) { return false; });
        return static_cast<int>(
            osk_test::insertPreviewImage(*db, osk_test::pngBytes(photo), osk_test::pngBytes(features)));
    }

    // value is pasted into the SQL as written, so the tests pass only numbers.
    void setColumn(const std::string& column, const std::string& value) {
        db->executenonquery(
            boost::str(boost::format("UPDATE styles SET `%1%` = %2% WHERE id = %3%;") % column % value % styleId));
    }
    // The bytes are bound as a blob, so truncated or non-picture data is stored exactly.
    void setPicture(const std::string& bytes) {
        sqlite3x::sqlite3_command update(*db, "UPDATE styles SET previewImage = ? WHERE id = ?;");
        update.bind(1, static_cast<const void*>(bytes.data()), bytes.size());
        update.bind(2, styleId);
        update.executenonquery();
    }
    int styleInt(const std::string& column) {
        return db->executeint(boost::str(boost::format("SELECT `%1%` FROM styles WHERE id = %2%;") % column % styleId));
    }

    // The sample reads its row through the connection pointer and paints with the style already
    // loaded.
    std::unique_ptr<StyleSample> makeSample() { return std::make_unique<StyleSample>(db, styleId, *style); }

    // fixture is declared first, so its connection exists when db takes its address.
    osk_test::FixtureDb fixture;
    sqlite3x::sqlite3_connection* const db = &fixture.connection();
    int photoKey = 0;
    int styleId = 0;
    std::unique_ptr<Style> style;
};

// A loaded sample counts as finished: with 120 steps needed, the current step is 121, one past the
// last.
TEST_F(StyleSampleTest, ALoadedSampleIsFinishedWithTheRowsSettings) {
    setColumn("previewSteps", "120");
    setColumn("previewAngle", "30");
    setColumn("previewAutomatic", "0");
    const auto sample = makeSample();

    EXPECT_EQ(sample->stepsNeeded(), 120);
    EXPECT_EQ(sample->currentStep(), 121);
    EXPECT_EQ(sample->angle(), 30);
    EXPECT_FALSE(sample->automatic());
    EXPECT_EQ(sample->previewImageId(), photoKey);
    EXPECT_FALSE(sample->isStopped());
    EXPECT_TRUE(sample->isReady()) << "even without a stored picture";
    EXPECT_TRUE(samePixels(*sample->source(), osk_test::makeAsymmetricImage(kWidth, kHeight)));
    EXPECT_EQ(sample->image(), sample->preview()) << "a finished sample shows its picture itself";
    EXPECT_EQ(sample->image()->width, static_cast<uint32_t>(kWidth));
    EXPECT_EQ(sample->image()->height, static_cast<uint32_t>(kHeight));
    EXPECT_TRUE(allPixels(*sample->image(), 0xFFFFFFFFu));
}

// The stored picture is 150 x 60, half the photograph; it must be scaled to 300 x 120, while bad
// bytes leave a blank white preview instead of an error.
TEST_F(StyleSampleTest, StoredPicturesAreReadOrTreatedAsMissing) {
    const ImageRGBA painted = osk_test::makeNoiseImage(kWidth / 2, kHeight / 2, 3);
    struct Case {
        const char* what;
        std::string blob;
        bool kept;
    };
    const std::string png = osk_test::pngBytes(painted);
    const Case cases[] = {
        {"a picture of another size is resized to the photograph's", png, true},
        {"an undecodable picture is only a lost cache", png.substr(0, png.size() / 3), false},
        {"bytes that are no picture", std::string(64, 'x'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setPicture(c.blob);
        const auto sample = makeSample();
        EXPECT_TRUE(sample->isReady());
        ASSERT_EQ(sample->preview()->width, static_cast<uint32_t>(kWidth));
        ASSERT_EQ(sample->preview()->height, static_cast<uint32_t>(kHeight));
        EXPECT_EQ(allPixels(*sample->preview(), 0xFFFFFFFFu), !c.kept);
        if (c.kept) {
            // The bottom-right pixel (299, 119) must come from the small picture's bottom-right
            // pixel (149, 59).
            EXPECT_EQ(sample->preview()->at(kWidth - 1, kHeight - 1), painted.at(kWidth / 2 - 1, kHeight / 2 - 1));
        }
    }
}

TEST_F(StyleSampleTest, MissingRowsAndBadStoredPhotographsFailConstruction) {
    const std::string good = osk_test::pngBytes(osk_test::makeAsymmetricImage(kWidth, kHeight));
    const std::string other = osk_test::pngBytes(osk_test::makeAsymmetricImage(kWidth, kHeight - 1));
    // Stores a new photograph row from the given bytes and points the style at it; an empty string
    // stands for a missing picture.
    const auto photoRow = [&](const std::string& original, const std::string& feature) {
        setColumn("previewImage_id", std::to_string(osk_test::insertPreviewImage(*db, original, feature)));
    };
    struct Case {
        const char* what;
        std::function<void()> store;
        const char* runtimeMessage;  // std::runtime_error, or
        const char* sampleMessage;   // StyleSample::Error
    };
    // Missing rows and undecodable bytes give runtime errors, while an empty or mismatched pair of
    // stored pictures gives a StyleSample::Error.
    const Case cases[] = {
        {"no style row", [&] { db->executenonquery("DELETE FROM styles;"); }, "StyleSample::setup: Object not found!",
         nullptr},
        {"no such photograph", [&] { setColumn("previewImage_id", "999"); },
         "StyleSample::loadPreviewImage: Object not found!", nullptr},
        {"no photograph", [&] { photoRow("", good); }, nullptr, "No original image found in the DB"},
        {"no feature map", [&] { photoRow(good, ""); }, nullptr, "No feature image found in the DB"},
        {"sizes differ", [&] { photoRow(good, other); }, nullptr,
         "Inconsistent original and feature image found in the DB"},
        {"photograph that is no picture", [&] { photoRow(good.substr(0, 40), good); }, "Error decoding image", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rerunning SetUp gives each case a freshly stored photograph and style after the previous
        // case has deleted or repointed rows.
        SetUp();
        c.store();
        if (c.runtimeMessage)
            expectMessage([&] { makeSample(); }, c.runtimeMessage);
        else
            EXPECT_EQ(sampleErrorOf([&] { makeSample(); }), c.sampleMessage);
    }
    // A style that was never stored has no row to read, so asking for its sample throws and leaves
    // it without one.
    Style unsaved;
    expectMessage([&] { unsaved.sample(); }, "StyleSample::setup: Object not found!");
    EXPECT_FALSE(unsaved.hasSample());
}

TEST_F(StyleSampleTest, SettersRestartFromWhiteAndTheNoticeShowsWhileUnfinished) {
    setPicture(osk_test::pngBytes(osk_test::makeNoiseImage(kWidth, kHeight, 1)));
    const auto sample = makeSample();
    ASSERT_FALSE(allPixels(*sample->preview(), 0xFFFFFFFFu));

    // Every setter, including setting the current step to 7, restarts the sample: the step goes
    // back to 0 and the picture is cleared to white.
    const std::function<void()> setters[] = {[&] { sample->stepsNeeded(40); }, [&] { sample->angle(10); },
                                             [&] { sample->automatic(true); }, [&] { sample->currentStep(7); }};
    for (const auto& set : setters) {
        sample->reset();
        sample->currentStep(3);
        set();
        EXPECT_EQ(sample->currentStep(), 0);
        EXPECT_TRUE(allPixels(*sample->preview(), 0xFFFFFFFFu));
    }
    EXPECT_EQ(sample->stepsNeeded(), 40);
    EXPECT_EQ(sample->angle(), 10);
    EXPECT_TRUE(sample->automatic());
    EXPECT_FALSE(sample->isReady());

    // The notice lies over a copy, centred; the picture itself stays clean.
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "painting");
        if (sample->isStopped() != paused) sample->toggleStartStop();
        ImageRGBA notice;
        paused ? osk::getStoppedImage(notice) : osk::getUpdatingImage(notice);
        ImageRGBA expected(*sample->preview());
        expected.blend((kWidth - static_cast<int>(notice.width)) / 2, (kHeight - static_cast<int>(notice.height)) / 2,
                       notice);
        const auto shown = sample->image();
        EXPECT_NE(shown, sample->preview());
        EXPECT_TRUE(samePixels(*shown, expected));
        EXPECT_TRUE(allPixels(*sample->preview(), 0xFFFFFFFFu));
    }

    // While paused, doSteps does nothing, so the step stays at 0.
    sample->doSteps(10);
    EXPECT_EQ(sample->currentStep(), 0) << "a paused sample paints nothing";
    // With zero steps needed, the sample is ready at once and shows the preview itself again.
    sample->stepsNeeded(0);
    EXPECT_TRUE(sample->isReady());
    EXPECT_EQ(sample->image(), sample->preview());
}

// The stroke runs lineLength pixels at twice the sample angle: 45 gives 90 degrees and (0, 20),
// and 30 gives 60 degrees, 20 × cos 60 = 10 and 20 × sin 60 = 17.3, truncated to 17.
TEST_F(StyleSampleTest, FixedDirectionStrokesRunAtTwiceTheAngle) {
    style->settings.basic.lineLength = 20;
    const auto sample = makeSample();
    struct Case {
        int angle;
        Point<int> offset;
    };
    const Case cases[] = {{45, {0, 20}},   {90, {-20, 0}}, {0, {20, 0}},
                          {135, {0, -20}}, {30, {10, 17}}, {-45, {0, -20}}};
    for (const auto& c : cases) {
        sample->angle(c.angle);
        EXPECT_EQ(sample->strokeOffset(), c.offset) << "angle " << c.angle;
    }

    // Pen and ink lines are at least 15 pixels long.
    sample->angle(0);
    style->settings.basic.lineLength = 5;
    EXPECT_EQ(sample->strokeOffset(), Point<int>(5, 0));
    style->setFlag(osk::StyleFlag::PenAndInk, true);
    EXPECT_EQ(sample->strokeOffset(), Point<int>(5, 0)) << "pen and ink needs the bristle mode too";
    style->settings.basic.brushMode = osk::BrushMode::Bristle;
    EXPECT_EQ(sample->strokeOffset(), Point<int>(15, 0));
    style->settings.basic.lineLength = 40;
    EXPECT_EQ(sample->strokeOffset(), Point<int>(40, 0));
    style->settings.basic.lineLength = 2147483647;
    EXPECT_EQ(sample->strokeOffset(), Point<int>(65536, 0)) << "a stored length beyond reason is limited";
}

TEST_F(StyleSampleTest, SaveWritesTheSettingsAndThePictureForTheNextLoad) {
    const auto sample = makeSample();
    sample->stepsNeeded(120);
    sample->angle(30);
    sample->automatic(false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) sample->preview()->at(x, y) = 0xFF0000FFu;  // a red patch
    sample->save();

    EXPECT_EQ(styleInt("previewSteps"), 120);
    EXPECT_EQ(styleInt("previewAngle"), 30);
    EXPECT_EQ(styleInt("previewAutomatic"), 0);
    EXPECT_EQ(styleInt("previewImage_id"), photoKey);
    const std::string stored =
        db->executeblob(boost::str(boost::format("SELECT previewImage FROM styles WHERE id = %1%;") % styleId));
    ASSERT_GT(stored.size(), 2u);
    // 0xFF 0xD8 is the JPEG start marker.
    EXPECT_EQ(stored.substr(0, 2), "\xFF\xD8") << "stored as JPEG";

    Style again(*db, styleId);
    const auto reloaded = again.sample();
    EXPECT_EQ(reloaded->stepsNeeded(), 120);
    EXPECT_EQ(reloaded->angle(), 30);
    EXPECT_FALSE(reloaded->automatic());
    EXPECT_TRUE(reloaded->isReady()) << "a half-finished picture counts as finished once stored";
    // JPEG is lossy, so the patch is checked with thresholds rather than exact values.
    const uint32_t red = reloaded->preview()->at(8, 8) & 0xFF, blue = reloaded->preview()->at(8, 8) >> 16 & 0xFF;
    EXPECT_GT(red, 150u);
    EXPECT_LT(blue, 100u);
    EXPECT_GT(reloaded->preview()->at(100, 100) & 0xFF, 240u) << "the rest stays white";

    // With the style row gone, each update finds nothing to write and reports its own error.
    db->executenonquery("DELETE FROM styles;");
    EXPECT_EQ(sampleErrorOf([&] { sample->save(); }), "Error updating style preview");
    EXPECT_EQ(sampleErrorOf([&] { sample->updatePreviewImageId(); }), "Error updating style PreviewImageId");
}

// Choosing a photograph by key writes it to the row at once, loads it as the source and restarts
// from white.
TEST_F(StyleSampleTest, SwitchingThePhotographStoresItAtOnceAndRestarts) {
    const ImageRGBA otherPhoto = osk_test::makeNoiseImage(kWidth, kHeight, 5);
    const int otherKey = insertPhoto(otherPhoto);
    const auto sample = makeSample();
    sample->preview()->clear(0xFF00FF00u);

    sample->previewImageID(otherKey);

    EXPECT_EQ(sample->previewImageId(), otherKey);
    EXPECT_EQ(styleInt("previewImage_id"), otherKey) << "written at once";
    EXPECT_TRUE(samePixels(*sample->source(), otherPhoto));
    EXPECT_EQ(sample->currentStep(), 0);
    EXPECT_FALSE(sample->isReady());
    EXPECT_TRUE(allPixels(*sample->preview(), 0xFFFFFFFFu));

    // A photograph that cannot be loaded leaves the row and the sample as they were.
    const auto shownBefore = sample->source();
    expectMessage([&] { sample->previewImageID(otherKey + 100); }, "StyleSample::loadPreviewImage: Object not found!");
    EXPECT_EQ(sample->previewImageId(), otherKey);
    EXPECT_EQ(styleInt("previewImage_id"), otherKey);
    EXPECT_EQ(sample->source(), shownBefore);

    // With no global core installed, a position in the core's photograph list cannot be given.
    expectMessage([&] { sample->previewImagePos(); }, "StyleSample: no application core");
}

// The style hands out one shared sample and restarts it when one of its own setters changes what
// the sample paints.
TEST_F(StyleSampleTest, TheStyleOwnsOneSampleAndItsSettersRestartIt) {
    const auto sample = style->sample();
    EXPECT_EQ(style->sample(), sample);
    ASSERT_TRUE(sample->isReady());
    style->setForeColor(0xFF123456u);
    EXPECT_FALSE(sample->isReady());
    EXPECT_EQ(sample->currentStep(), 0);
}

// With the application core of a small complete database.
class StyleSampleCoreTest : public ::testing::Test {
protected:
    // Builds a complete database in a temporary directory and installs it as the global core; the
    // style and sample come from that core.
    StyleSampleCoreTest() {
        osk_test::createAtelierDatabase(dir.file("ae.db"));
        osk::atelierGlobal = std::make_shared<osk::Atelier>(dir.file("ae.db"), osk_test::kFixturePreviewWidth,
                                                            osk_test::kFixturePreviewHeight);
        style = osk::atelierGlobal->currentStyle();
        sample = style->sample();
    }
    // The global core is cleared so that later tests, such as the one expecting no application
    // core, run without it.
    ~StyleSampleCoreTest() override { osk::atelierGlobal.reset(); }

    sqlite3x::sqlite3_connection& db() { return osk::atelierGlobal->dbCon(); }
    osk::PreviewImages& photos() { return osk::atelierGlobal->previewImages(); }

    osk_test::TempDir dir;
    std::shared_ptr<Style> style;
    std::shared_ptr<StyleSample> sample;
};

// doSteps(n) paints at most n steps: three calls of 10 reach the 30 needed, and later calls change
// nothing.
TEST_F(StyleSampleCoreTest, StepsPaintTheStyleUntilTheSampleIsFinished) {
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic strokes" : "fixed-direction strokes");
        sample->automatic(automatic);
        sample->stepsNeeded(30);
        ASSERT_EQ(sample->preview()->width, static_cast<uint32_t>(osk_test::kFixturePreviewWidth));
        // Zero steps leave the picture blank.
        sample->doSteps(0);
        EXPECT_TRUE(allPixels(*sample->preview(), 0xFFFFFFFFu));
        for (int call = 1; call <= 3; ++call) {
            EXPECT_FALSE(sample->isReady());
            sample->doSteps(10);
            EXPECT_EQ(sample->currentStep(), 10 * call) << "no more steps than asked for";
        }
        EXPECT_TRUE(sample->isReady());
        EXPECT_FALSE(allPixels(*sample->preview(), 0xFFFFFFFFu)) << "painted with the core's brushes";

        const ImageRGBA finished(*sample->preview());
        sample->doSteps(10);
        EXPECT_EQ(sample->currentStep(), 30);
        EXPECT_TRUE(samePixels(*sample->preview(), finished)) << "a finished sample paints nothing more";
    }
}

// Two steps are painted, then the pause holds the step at 2 until resuming, after which 10 more
// steps reach 12.
TEST_F(StyleSampleCoreTest, APausedSamplePaintsNothingUntilResumed) {
    sample->reset();
    sample->doSteps(2);
    sample->toggleStartStop();
    const ImageRGBA paused(*sample->preview());
    sample->doSteps(10);
    EXPECT_EQ(sample->currentStep(), 2);
    EXPECT_TRUE(samePixels(*sample->preview(), paused));
    sample->toggleStartStop();
    sample->doSteps(10);
    EXPECT_EQ(sample->currentStep(), 12);
}

TEST_F(StyleSampleCoreTest, ASavedSampleComesBackAsPainted) {
    sample->stepsNeeded(40);
    sample->doSteps(40);
    sample->save();

    Style stored(db(), style->id);
    const auto reloaded = stored.sample();
    EXPECT_TRUE(reloaded->isReady());
    EXPECT_EQ(reloaded->stepsNeeded(), 40);
    // JPEG keeps the picture, not every byte of it.
    const ImageRGBA& a = *sample->preview();
    const ImageRGBA& b = *reloaded->preview();
    ASSERT_EQ(b.width, a.width);
    ASSERT_EQ(b.height, a.height);
    double difference = 0.0;
    // Sums the absolute differences of the three colour bytes, shifts 0, 8 and 16, and skips
    // alpha; the mean per channel must stay under 8.
    for (size_t i = 0; i < a.pixelCount(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            difference +=
                std::abs(static_cast<int>(a.pixels[i] >> shift & 0xFF) - static_cast<int>(b.pixels[i] >> shift & 0xFF));
    EXPECT_LT(difference / (3.0 * a.pixelCount()), 8.0);
}

// The fixture database already holds one photograph, so adding two makes three, and position 0 is
// the one in use.
TEST_F(StyleSampleCoreTest, PhotographsAreChosenByTheirPositionInTheCoresList) {
    for (const uint32_t seed : {1u, 2u})
        photos().addImage(std::make_shared<ImageRGBA>(osk_test::makeNoiseImage(100, 80, seed)));
    ASSERT_EQ(photos().count(), 3);
    EXPECT_EQ(sample->previewImagePos(), 0);
    sample->reset();
    sample->doSteps(5);
    ASSERT_FALSE(allPixels(*sample->preview(), 0xFFFFFFFFu));

    sample->previewImagePos(2);

    EXPECT_EQ(sample->previewImageId(), photos().keyAt(2));
    EXPECT_EQ(sample->previewImagePos(), 2);
    EXPECT_EQ(
        db().executeint(boost::str(boost::format("SELECT previewImage_id FROM styles WHERE id = %1%;") % style->id)),
        photos().keyAt(2));
    EXPECT_TRUE(samePixels(*sample->source(), *photos().sourceAt(2)));
    EXPECT_EQ(sample->currentStep(), 0);
    EXPECT_TRUE(allPixels(*sample->preview(), 0xFFFFFFFFu));

    // Position 3 is past the end of the three-item list, and the failed call leaves the chosen
    // photograph as it was.
    expectMessage([&] { sample->previewImagePos(3); }, "Index out of bounds");
    EXPECT_EQ(sample->previewImageId(), photos().keyAt(2));
}

// A 46 x 36 photograph is scaled to the core's preview size; the top-left pixel must survive
// unchanged.
TEST_F(StyleSampleCoreTest, APhotographOfAnotherSizeIsShownAtThePreviewSize) {
    // Stored behind the core's back, so its list does not hold it.
    const ImageRGBA small = osk_test::makeAsymmetricImage(46, 36);
    const int key =
        static_cast<int>(osk_test::insertPreviewImage(db(), osk_test::pngBytes(small), osk_test::pngBytes(small)));

    sample->previewImageID(key);

    EXPECT_EQ(sample->source()->width, static_cast<uint32_t>(osk_test::kFixturePreviewWidth));
    EXPECT_EQ(sample->source()->height, static_cast<uint32_t>(osk_test::kFixturePreviewHeight));
    EXPECT_EQ(sample->preview()->width, sample->source()->width);
    EXPECT_EQ(sample->source()->at(0, 0), small.at(0, 0));
    // The core's list does not hold this key, so no position can be given for it.
    expectMessage([&] { sample->previewImagePos(); }, "Key not found");
}

}  // namespace

// Checked setters of a style against the parameter table of a fixture database.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "objects/parameters.h"
#include "objects/style.h"
#include "support/ExpectError.h"
#include "support/FixtureDb.h"

namespace {

using osk_test::messageOf;

// Tests the range-checked setters of osk::Style against the global parameter table
// osk::parameters. Each test first installs a table, either from an in-memory list of Range rows
// or from a fixture database, and TearDown puts the previous table back. The setterCases table
// pairs each setter with a getter, its error text and one inside, one below and one above value.
// The tests expect an inside value to be stored and to set modified, and a rejected value to throw
// that text while leaving the field and the modified flag untouched. Further tests cover NaN,
// renderWidth rounding, 8-bit fields, a missing row and a missing table.
struct Range {
    // Category and name form the key a setter looks its range up by; the missing-row test shows
    // that a key with no row makes the setter throw.
    const char* categ;
    const char* name;
    double min, max;
};

// Installs the parameter table built from `ranges` as the global one for the
// lifetime of the fixture, and puts the previous table back afterwards.
class StyleSetterTest : public ::testing::Test {
protected:
    void TearDown() override { osk::parameters = previous_; }

    void install(std::initializer_list<Range> ranges) {
        std::vector<osk::Parameter> descriptors;
        for (const Range& r : ranges) {
            // Each range becomes one descriptor with the min text given twice and the max text
            // once, all produced by std::to_string, so 0.5 becomes "0.500000"; the type is float
            // for every row.
            descriptors.emplace_back(r.categ, r.name, r.name, "test range", std::to_string(r.min),
                                     std::to_string(r.min), std::to_string(r.max), "float");
        }
        // The whole table is replaced; an empty list gives a table with no rows, which the
        // missing-row test relies on.
        osk::parameters = std::make_shared<osk::Parameters>(std::move(descriptors));
    }

    // The parameter rows every fixture database starts with.
    void installFromFixtureDatabase() {
        // The Parameters object is built while db is still open, and db is destroyed when this
        // helper returns.
        osk_test::FixtureDb db;
        osk_test::insertDefaultParams(db.connection());
        osk::parameters = std::make_shared<osk::Parameters>(db.connection());
    }

    // The bounds are chosen so that every inside value in setterCases lies within its range and
    // the below and above values lie just past it, for example width 0.5..100 against 0.49 and
    // 100.5.
    void installDefaults() {
        install({
            {"global", "renderScale", 0.25, 4.0},
            {"basic", "length", 1, 300},
            {"basic", "width", 0.5, 100},
            {"basic", "alpha", 0, 255},
            {"basic", "penWidth", 1, 50},
            {"basic", "noise", 0, 100},
            {"texture", "scale", 0.1, 4},
            {"texture", "thickness", 0, 10},
            {"3D", "azimuth", 0, 360},
            {"3D", "elevation", 0, 90},
            {"3D", "width45", 1, 10},
            {"3D", "softness", 0, 20},
            {"color", "s_var", 0, 255},
            {"color", "h_var", 0, 255},
            {"color", "l_var", 0, 255},
            {"color", "satShift", 0, 255},
            {"color", "hueShift", 0, 255},
            {"color", "lightShift", 0, 255},
            {"penandink", "ramp", 0, 255},
            {"penandink", "freq", 1, 100},
        });
    }

    // A stored style without pending changes.
    static osk::Style cleanStyle() {
        // A default-constructed Style already has modified set, so it is cleared here so that a
        // test can see whether a setter set it.
        osk::Style style;
        style.modified = false;
        return style;
    }

private:
    // This is captured when the fixture is constructed, before any install call, so TearDown also
    // undoes the reset done in WithoutAParameterTableEverySetterRefuses.
    std::shared_ptr<osk::Parameters> previous_ = osk::parameters;
};

// One row per checked setter: set narrows the value to int for integer setters, and get widens the
// stored field to double so a single comparison fits every field type.
struct SetterCase {
    const char* label;
    std::function<void(osk::Style&, double)> set;
    std::function<double(const osk::Style&)> get;
    const char* message;
    // The inside value must come back from the setter unchanged, so it is whole for integer
    // setters and has at most one decimal for renderWidth; several sit exactly on a bound, so the
    // tests also show that the bounds are inclusive.
    double inside, below, above;
};

// For example, lineLength takes int(301) = 301 above its maximum of 300 and throws, while freq
// rejects 0.99, just under its minimum of 1.
const SetterCase setterCases[] = {
    {"renderScale", [](osk::Style& s, double v) { s.setRenderScale(v); },
     [](const osk::Style& s) { return s.settings.basic.renderScale; }, "RenderScale out of limits", 2.5, 0.2, 4.01},
    {"lineLength", [](osk::Style& s, double v) { s.setLineLength(int(v)); },
     [](const osk::Style& s) { return double(s.settings.basic.lineLength); }, "lineLength out of limits", 300, 0, 301},
    {"renderWidth", [](osk::Style& s, double v) { s.setRenderWidth(v); },
     [](const osk::Style& s) { return s.settings.basic.renderWidth; }, "RenderWidth out of limits", 0.5, 0.49, 100.5},
    {"alpha", [](osk::Style& s, double v) { s.setAlpha(int(v)); },
     [](const osk::Style& s) { return double(s.settings.basic.alpha); }, "alpha out of limits", 0, -1, 256},
    {"penWidth", [](osk::Style& s, double v) { s.setPenWidth(int(v)); },
     [](const osk::Style& s) { return s.settings.basic.penWidth; }, "penWidth out of limits", 7, 0, 51},
    {"noise", [](osk::Style& s, double v) { s.setNoise(int(v)); },
     [](const osk::Style& s) { return s.settings.basic.noise; }, "noise out of limits", 100, -1, 101},
    {"textureScale", [](osk::Style& s, double v) { s.setTextureScale(v); },
     [](const osk::Style& s) { return s.settings.basic.textureScale; }, "textureScale out of limits", 0.1, 0.09, 4.5},
    {"textureThickness", [](osk::Style& s, double v) { s.setTextureThickness(v); },
     [](const osk::Style& s) { return s.settings.basic.textureThickness; }, "textureThickness out of limits", 2.5,
     -0.5, 10.5},
    {"azimuth", [](osk::Style& s, double v) { s.setAzimuth(v); },
     [](const osk::Style& s) { return s.settings.settings3D.azimuth; }, "azimuth out of limits", 359.5, -1, 361},
    {"elevation", [](osk::Style& s, double v) { s.setElevation(v); },
     [](const osk::Style& s) { return s.settings.settings3D.elevation; }, "elevation out of limits", 90, -0.1, 90.1},
    {"softness", [](osk::Style& s, double v) { s.setSoftness(int(v)); },
     [](const osk::Style& s) { return double(s.settings.settings3D.softness); }, "soft3d out of limits", 20, -1, 21},
    {"width45", [](osk::Style& s, double v) { s.setWidth45(int(v)); },
     [](const osk::Style& s) { return double(s.settings.settings3D.width45); }, "width45 out of limits", 10, 0, 11},
    {"satVar", [](osk::Style& s, double v) { s.setSatVar(int(v)); },
     [](const osk::Style& s) { return double(s.settings.color.satVar); }, "satVar out of limits", 255, -1, 256},
    {"hueVar", [](osk::Style& s, double v) { s.setHueVar(int(v)); },
     [](const osk::Style& s) { return double(s.settings.color.hueVar); }, "hueVar out of limits", 0, -1, 256},
    {"lightVar", [](osk::Style& s, double v) { s.setLightVar(int(v)); },
     [](const osk::Style& s) { return double(s.settings.color.lightVar); }, "lightVar out of limits", 99, -1, 256},
    {"satShift", [](osk::Style& s, double v) { s.setSatShift(int(v)); },
     [](const osk::Style& s) { return double(s.settings.color.satShift); }, "satShift out of limits", 1, -1, 256},
    {"hueShift", [](osk::Style& s, double v) { s.setHueShift(int(v)); },
     [](const osk::Style& s) { return double(s.settings.color.hueShift); }, "hueShift out of limits", 2, -1, 256},
    {"lightShift", [](osk::Style& s, double v) { s.setLightShift(int(v)); },
     [](const osk::Style& s) { return double(s.settings.color.lightShift); }, "lightShift out of limits", 3, -1, 256},
    {"intensityRamp", [](osk::Style& s, double v) { s.setIntensityRamp(int(v)); },
     [](const osk::Style& s) { return double(s.settings.intensityRamp); }, "Pen&Ink Intensity out of limits", 10,
     -1, 256},
    {"freq", [](osk::Style& s, double v) { s.setFreq(v); },
     [](const osk::Style& s) { return s.settings.freq; }, "piFreq out of limits", 1, 0.99, 100.01},
};

TEST_F(StyleSetterTest, ValuesInsideTheRangeAreStoredAndMarkTheStyleModified) {
    installDefaults();
    for (const SetterCase& c : setterCases) {
        // A fresh style per case keeps one setter's modified flag from hiding another's.
        osk::Style style = cleanStyle();
        c.set(style, c.inside);
        EXPECT_EQ(c.get(style), c.inside) << c.label;
        EXPECT_TRUE(style.modified) << c.label;
    }
}

TEST_F(StyleSetterTest, ValuesOutsideTheRangeThrowAndChangeNothing) {
    installDefaults();
    for (const SetterCase& c : setterCases) {
        for (double bad : {c.below, c.above}) {
            osk::Style style = cleanStyle();
            // The value before the call is the default; after the throw it must be unchanged,
            // which shows the check runs before the store.
            const double before = c.get(style);
            EXPECT_EQ(messageOf([&] { c.set(style, bad); }), c.message) << c.label << " " << bad;
            EXPECT_EQ(c.get(style), before) << c.label;
            EXPECT_FALSE(style.modified) << c.label;
        }
    }
}

// The ranges come from the fixture database here, so a stored range that excludes a default of a
// new Style makes one of these setters throw.
TEST_F(StyleSetterTest, TheStoredRangesAcceptEveryDefaultValue) {
    installFromFixtureDatabase();
    osk::Style style = cleanStyle();
    const osk::StyleSettings defaults = style.settings;
    style.setRenderScale(defaults.basic.renderScale);
    style.setLineLength(defaults.basic.lineLength);
    style.setRenderWidth(defaults.basic.renderWidth);
    style.setAlpha(defaults.basic.alpha);
    // penWidth and noise are passed through int because their setters take int, while the getters
    // in setterCases read them without a cast.
    style.setPenWidth(int(defaults.basic.penWidth));
    style.setNoise(int(defaults.basic.noise));
    style.setTextureScale(defaults.basic.textureScale);
    style.setTextureThickness(defaults.basic.textureThickness);
    style.setAzimuth(defaults.settings3D.azimuth);
    style.setElevation(defaults.settings3D.elevation);
    style.setWidth45(defaults.settings3D.width45);
    style.setSoftness(defaults.settings3D.softness);
    style.setSatVar(defaults.color.satVar);
    style.setHueVar(defaults.color.hueVar);
    style.setLightVar(defaults.color.lightVar);
    style.setSatShift(defaults.color.satShift);
    style.setHueShift(defaults.color.hueShift);
    style.setLightShift(defaults.color.lightShift);
    style.setIntensityRamp(defaults.intensityRamp);
    style.setFreq(defaults.freq);
    // After going back through the setters, renderWidth keeps 12.0 and elevation keeps 27.1, so
    // neither default is changed by rounding.
    EXPECT_EQ(style.settings.basic.renderWidth, 12.0);
    EXPECT_EQ(style.settings.settings3D.elevation, 27.1);
}

// NaN is false in every ordered comparison, so this passes only if a value counts as valid just
// when it is shown to lie within both bounds.
TEST_F(StyleSetterTest, NotANumberIsOutOfRange) {
    installDefaults();
    osk::Style style = cleanStyle();
    EXPECT_EQ(messageOf([&] { style.setRenderWidth(std::nan("")); }), "RenderWidth out of limits");
    EXPECT_EQ(style.settings.basic.renderWidth, 12.0);
}

TEST_F(StyleSetterTest, RenderWidthIsRoundedToOneDecimalBelowTenAndWholeAbove) {
    installDefaults();
    // Pairs of input and expected value: 3.14 to 3.1 and 7.25 to 7.3 take one decimal, while 10.4
    // to 10 and 12.5 to 13 become whole; 9.96 first rounds to 10.0, and 99.5 lands on the maximum
    // of 100.
    const std::pair<double, double> cases[] = {
        {9.96, 10.0}, {10.4, 10.0}, {3.14, 3.1}, {7.25, 7.3}, {12.5, 13.0}, {0.55, 0.6}, {99.5, 100.0},
    };
    for (const auto& c : cases) {
        osk::Style style = cleanStyle();
        style.setRenderWidth(c.first);
        EXPECT_DOUBLE_EQ(style.settings.basic.renderWidth, c.second) << c.first;
    }
}

// The table allows alpha up to 1000 and ramp down to -50, yet 300 and -1 are still rejected, so
// these setters also keep to the 0..255 their field holds; 300 would otherwise wrap to 44 in an
// 8-bit field.
TEST_F(StyleSetterTest, ByteFieldsNeverWrapEvenWhenTheTableAllowsMore) {
    install({{"basic", "alpha", 0, 1000}, {"penandink", "ramp", -50, 255}});
    osk::Style style = cleanStyle();
    EXPECT_EQ(messageOf([&] { style.setAlpha(300); }), "alpha out of limits");
    EXPECT_EQ(messageOf([&] { style.setIntensityRamp(-1); }), "Pen&Ink Intensity out of limits");
    // Both fields keep their defaults of 255 and 192.
    EXPECT_EQ(style.settings.basic.alpha, 255);
    EXPECT_EQ(style.settings.intensityRamp, 192);
    EXPECT_FALSE(style.modified);
}

TEST_F(StyleSetterTest, AMissingRangeRowIsReportedByTheParameterTable) {
    // With no rows, every setter must fail on the lookup before it stores anything, so one style
    // can be reused for all cases and stays unmodified.
    install({});
    osk::Style style = cleanStyle();
    for (const SetterCase& c : setterCases) {
        EXPECT_EQ(messageOf([&] { c.set(style, c.inside); }), "category/name not found!") << c.label;
    }
    EXPECT_FALSE(style.modified);
}

TEST_F(StyleSetterTest, WithoutAParameterTableEverySetterRefuses) {
    // The global table is left null; TearDown restores it after the test.
    osk::parameters.reset();
    osk::Style style = cleanStyle();
    EXPECT_EQ(messageOf([&] { style.setLineLength(20); }), "parameter table not loaded");
    // lineLength keeps its default of 59.
    EXPECT_EQ(style.settings.basic.lineLength, 59);
    EXPECT_FALSE(style.modified);
}

}  // namespace

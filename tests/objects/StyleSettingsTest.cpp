// Style enumerations, defaults, value semantics and the unchecked setters.
#include <gtest/gtest.h>

#include <stdexcept>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "objects/style.h"

namespace {

// Tests the parts of osk::Style that need no parameter table: the string and integer forms of its
// enumerations, the defaults of a new style, copy, assignment and swap, the flag word, the setters
// that store without a range check, the twelve-entry palette and picking a brush from the list.
// Most tests start from storedStyle, which has a name, an id and a few non-default settings and
// clears modified, so each test can see which calls set it. Two templates check each enumeration's
// strings in both directions and the message it throws for unknown text.
template <typename Enum>
void expectStringForms(const std::vector<std::string>& forms) {
    // The position in forms is the expected enum value, so forms must be listed in value order;
    // each entry is checked both from text to value and from value back to text.
    for (size_t i = 0; i < forms.size(); ++i) {
        const Enum parsed(forms[i]);
        EXPECT_EQ(parsed.value(), static_cast<int>(i)) << forms[i];
        EXPECT_EQ(Enum(static_cast<int>(i)).toStr(), forms[i]);
    }
}

template <typename Enum>
void expectRejected(const std::string& text, const std::string& message) {
    try {
        Enum parsed(text);
        // This is reached only when the constructor accepts the text; an exception of any type
        // other than runtime_error escapes and gtest reports it as a failure.
        ADD_FAILURE() << "accepted '" << text << "' as " << parsed.value();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), message) << text;
    }
}

TEST(StyleEnums, StringFormsRoundTrip) {
    expectStringForms<osk::BrushMode>({"Normal", "Bristle"});
    expectStringForms<osk::ColorMode>({"Auto", "Duotone", "MultiColors"});
    expectStringForms<osk::BlendMode>({"Normal", "Color Only", "Brightness Only"});
    expectStringForms<osk::BristleBrush>({"Pompom", "LargeThreads", "ShortThreads", "Dots", "DottedLine"});
}

// Matching is exact: case differs in "bristle" and "DOTTEDLINE", a space is missing in "ColorOnly"
// and one is added in "Normal ". BristleBrush reports "Invalid Value" where the three modes report
// "Invalid Mode".
TEST(StyleEnums, UnknownStringsThrowTheirOwnMessage) {
    expectRejected<osk::BrushMode>("bristle", "Invalid Mode");
    expectRejected<osk::ColorMode>("", "Invalid Mode");
    expectRejected<osk::BlendMode>("ColorOnly", "Invalid Mode");
    expectRejected<osk::BlendMode>("Normal ", "Invalid Mode");
    expectRejected<osk::BristleBrush>("dots", "Invalid Value");
    expectRejected<osk::BristleBrush>("DOTTEDLINE", "Invalid Value");
}

// The integer constructor stores any value; a value with no string form prints as empty, and
// comparison is by number, so ColorMode(2) equals MultiColors, in line with the order tested
// above.
TEST(StyleEnums, ValuesFromIntegersAreKeptUncheckedAndPrintEmpty) {
    EXPECT_EQ(osk::BristleBrush(7).value(), 7);
    EXPECT_EQ(osk::BristleBrush(7).toStr(), "");
    EXPECT_EQ(osk::BlendMode(-1).toStr(), "");
    EXPECT_TRUE(osk::ColorMode(2) == osk::ColorMode::MultiColors);
    EXPECT_TRUE(osk::BrushMode(3) != osk::BrushMode::Bristle);
}

TEST(Style, DefaultStyleIsAnUnsavedWorkingCopy) {
    const osk::Style style;
    EXPECT_EQ(style.name, "untitled style");
    // An id of -1 and a null connection mark a style that has never been saved or loaded.
    EXPECT_EQ(style.id, -1);
    EXPECT_EQ(style.connection, nullptr);
    EXPECT_FALSE(style.hasSample());
    // Textured and gradient brushes are on; setting them marked the style modified.
    EXPECT_EQ(style.settings.basic.flags, 0x5);
    EXPECT_TRUE(style.modified);

    const osk::StyleSettings& s = style.settings;
    EXPECT_EQ(s.basic.lineLength, 59);
    EXPECT_EQ(s.basic.renderWidth, 12.0);
    EXPECT_EQ(s.basic.alpha, 255);
    EXPECT_TRUE(s.basic.brushes.empty());
    EXPECT_TRUE(s.basic.brushMode == osk::BrushMode::Normal);
    EXPECT_EQ(s.settings3D.elevation, 27.1);
    EXPECT_EQ(s.color.hueVar, 8);
    EXPECT_EQ(s.color.lightVar, 14);
    EXPECT_TRUE(s.color.colorMode == osk::ColorMode::Auto);
    EXPECT_EQ(s.advanced.polyStep, 12);
    EXPECT_EQ(s.advanced.scanWidth, 2.0);
    EXPECT_TRUE(s.advanced.bristleBrushType == osk::BristleBrush::ShortThreads);
    EXPECT_EQ(s.intensityRamp, 192);
    EXPECT_EQ(s.freq, 50.0);
}

const osk::UniqueID brushA(1u, 2u, 3u, 4u);
const osk::UniqueID brushB(5u, 6u, 7u, 8u);

// A stored, unmodified style with a few non-default settings.
osk::Style storedStyle(const std::string& name) {
    osk::Style style;
    style.name = name;
    style.id = 17;
    style.settings.basic.lineLength = 33;
    style.settings.basic.brushes = {brushA, brushB};
    style.settings.color.multicolorCount = 1;
    // The default constructor leaves modified set; the direct field writes above do not touch it,
    // so it is cleared last.
    style.modified = false;
    return style;
}

// The copy constructor appends " copy" to the name, gives id -1 and copies the settings, including
// the brush vector element by element.
TEST(Style, CopyIsANewUnsavedStyle) {
    const osk::Style source = storedStyle("oil");
    const osk::Style copy(source);
    EXPECT_EQ(copy.name, "oil copy");
    EXPECT_EQ(copy.id, -1);
    EXPECT_FALSE(copy.modified);
    EXPECT_EQ(copy.settings.basic.lineLength, 33);
    ASSERT_EQ(copy.settings.basic.brushes.size(), 2u);
    EXPECT_TRUE(copy.settings.basic.brushes[1] == brushB);
}

// Assignment copies the settings and the name with " copy" appended, but the target keeps its own
// id 5 and its modified flag.
TEST(Style, AssignmentTakesSettingsAndNameButKeepsIdentity) {
    osk::Style target = storedStyle("pastel");
    target.id = 5;
    target.modified = true;
    target = storedStyle("oil");
    EXPECT_EQ(target.name, "oil copy");
    EXPECT_EQ(target.id, 5);
    EXPECT_TRUE(target.modified);
    EXPECT_EQ(target.settings.basic.lineLength, 33);
    EXPECT_EQ(target.settings.basic.brushes.size(), 2u);

    osk::Style& alias = target;
    // Self-assignment must not append " copy" a second time.
    target = alias;  // self-assignment changes nothing
    EXPECT_EQ(target.name, "oil copy");
}

// Only name and settings move; the ids 17 and 3 and the modified flags stay with their objects.
TEST(Style, SwapExchangesOnlyNameAndSettings) {
    osk::Style a = storedStyle("a");
    osk::Style b;
    b.name = "b";
    b.id = 3;
    b.modified = false;
    a.swap(b);
    EXPECT_EQ(a.name, "b");
    EXPECT_EQ(b.name, "a");
    EXPECT_EQ(a.id, 17);
    EXPECT_EQ(b.id, 3);
    EXPECT_EQ(a.settings.basic.lineLength, 59);
    EXPECT_EQ(b.settings.basic.lineLength, 33);
    EXPECT_FALSE(a.modified);
}

TEST(Style, SetFlagMarksModifiedOnlyWhenTheWordChanges) {
    osk::Style style = storedStyle("s");
    // storedStyle starts with flags 0x5, so neither call changes the word and modified stays
    // false.
    style.setFlag(osk::StyleFlag::TexturedBrushes, true);  // already set
    EXPECT_FALSE(style.modified);
    style.setFlag(osk::StyleFlag::Brushes3D, false);  // already clear
    EXPECT_FALSE(style.modified);

    style.setFlag(osk::StyleFlag::PenAndInk, true);
    EXPECT_TRUE(style.modified);
    EXPECT_TRUE(style.testFlag(osk::StyleFlag::PenAndInk));
    // Going from 0x5 to 0x85 shows that PenAndInk is bit 0x80; clearing TexturedBrushes then gives
    // 0x84, so that flag is bit 0x01.
    EXPECT_EQ(style.settings.basic.flags, 0x85);
    style.setFlag(osk::StyleFlag::TexturedBrushes, false);
    EXPECT_FALSE(style.testFlag(osk::StyleFlag::TexturedBrushes));
    EXPECT_EQ(style.settings.basic.flags, 0x84);
}

// penAndInkEnabled is true only when the PenAndInk flag is set and the brush mode is Bristle; the
// three cases cover each condition missing on its own.
TEST(Style, PenAndInkNeedsTheFlagAndBristleMode) {
    struct Case {
        bool flag;
        osk::BrushMode mode;
        bool enabled;
    };
    const Case cases[] = {
        {true, osk::BrushMode::Bristle, true},
        {true, osk::BrushMode::Normal, false},
        {false, osk::BrushMode::Bristle, false},
    };
    for (const Case& c : cases) {
        osk::Style style;
        style.setFlag(osk::StyleFlag::PenAndInk, c.flag);
        style.setBrushMode(c.mode);
        EXPECT_EQ(style.penAndInkEnabled(), c.enabled) << c.flag << " " << c.mode.toStr();
    }
}

TEST(Style, UncheckedSettersStoreAndMarkModified) {
    const std::vector<std::pair<const char*, std::function<void(osk::Style&)>>> setters = {
        {"textureUID", [](osk::Style& s) { s.setTextureUID(brushB); }},
        {"brushes", [](osk::Style& s) { s.setBrushes({brushB}); }},
        {"colorMode", [](osk::Style& s) { s.setColorMode(osk::ColorMode::Duotone); }},
        {"blendMode", [](osk::Style& s) { s.setBlendMode(osk::BlendMode::ColorOnly); }},
        {"brushMode", [](osk::Style& s) { s.setBrushMode(osk::BrushMode::Bristle); }},
        {"bristle", [](osk::Style& s) { s.setBristleBrush(osk::BristleBrush::Dots); }},
        {"foreColor", [](osk::Style& s) { s.setForeColor(0xFF0000FFu); }},
        {"backColor", [](osk::Style& s) { s.setBackColor(0xFF00FF00u); }},
        {"multicolorReset", [](osk::Style& s) { s.multicolorReset(); }},
        {"multicolorAdd", [](osk::Style& s) { s.multicolorAdd(0xFF123456u); }},
        {"straightLines", [](osk::Style& s) { s.setPenAndInkStraightLines(true); }},
    };
    // Every unchecked setter, multicolorReset included, sets modified on a style that starts
    // unmodified.
    for (const auto& setter : setters) {
        osk::Style style = storedStyle("s");
        setter.second(style);
        EXPECT_TRUE(style.modified) << setter.first;
    }

    osk::Style style = storedStyle("s");
    style.setTextureUID(brushB);
    style.setBlendMode(osk::BlendMode::BrightnessOnly);
    style.setBristleBrush(osk::BristleBrush::Dots);
    style.setPenAndInkStraightLines(true);
    EXPECT_TRUE(style.settings.basic.textureUID == brushB);
    EXPECT_TRUE(style.settings.color.blendMode == osk::BlendMode::BrightnessOnly);
    EXPECT_TRUE(style.settings.advanced.bristleBrushType == osk::BristleBrush::Dots);
    EXPECT_TRUE(style.settings.penAndInkStraightLines);
    std::vector<osk::UniqueID> brushes;
    // getBrushes fills the given vector; its size of two comes from storedStyle, since setBrushes
    // was not called on this style.
    style.getBrushes(brushes);
    EXPECT_EQ(brushes.size(), 2u);
}

TEST(Style, PaletteHoldsTwelveColoursAndResetKeepsTheEntries) {
    osk::Style style;
    // Fourteen colours are added, but the count stops at twelve and the first twelve are kept, so
    // entry 11 is 0xFF00000B.
    for (uint32_t i = 0; i < 14; ++i) style.multicolorAdd(0xFF000000u + i);
    EXPECT_EQ(style.settings.color.multicolorLen(), 12);
    EXPECT_EQ(style.settings.color.multicolorAt(11), 0xFF00000Bu);
    // multicolorAt is bounded by the twelve slots, not by the count; after the reset, slot 3 still
    // reads back its old colour.
    EXPECT_THROW(style.settings.color.multicolorAt(12), std::out_of_range);

    style.multicolorReset();
    EXPECT_EQ(style.settings.color.multicolorLen(), 0);
    EXPECT_EQ(style.settings.color.multicolorAt(3), 0xFF000003u);
    // After a reset, the next add writes slot 0 and brings the count to 1.
    style.multicolorAdd(0xFFABCDEFu);
    EXPECT_EQ(style.settings.color.multicolorLen(), 1);
    EXPECT_EQ(style.settings.color.multicolorAt(0), 0xFFABCDEFu);
}

// All three setters throw runtime_error "not implemented" before changing anything, so polyStep
// keeps 12 and modified stays false.
TEST(Style, LoadOnlySettersAreNotImplemented) {
    osk::Style style = storedStyle("s");
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { style.setPolyStep(3); }, [&] { style.setScanWidth(1.0); }, [&] { style.setBorderLimit(2); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "not implemented");
        }
    }
    EXPECT_EQ(style.settings.advanced.polyStep, 12);
    EXPECT_FALSE(style.modified);
}

TEST(Style, BrushIsDrawnFromTheList) {
    osk::Style style;
    // With an empty list, brushUID returns the all-zero UniqueID.
    EXPECT_TRUE(style.brushUID() == osk::UniqueID(0u, 0u, 0u, 0u)) << "no brush: the null identifier";

    style.setBrushes({brushA});
    EXPECT_TRUE(style.brushUID() == brushA);
    EXPECT_TRUE(style.settings.basic.brushAt(0) == brushA);
    EXPECT_THROW(style.settings.basic.brushAt(1), std::out_of_range);

    style.setBrushes({brushA, brushB});
    // With two brushes, each call returns one of them; twenty draws check only membership, not how
    // often each brush is picked.
    for (int i = 0; i < 20; ++i) {
        const osk::UniqueID pick = style.brushUID();
        EXPECT_TRUE(pick == brushA || pick == brushB);
    }
}

}  // namespace

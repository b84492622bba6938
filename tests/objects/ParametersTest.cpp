/*
 * Tests Parameter, which parses one row of parameter texts, and Parameters, which loads such rows
 * from the params table or from a vector. A Parameter checks its type text before converting its
 * default, min and max with boost::lexical_cast. Parameters finds a descriptor by exact category
 * and name, and checkValue tests a value against that descriptor's bounds. A single bad row makes
 * the whole load fail and leaves the table untouched.
 */
#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <limits>
#include <string>

#include "objects/parameters.h"
#include "support/ExpectError.h"
#include "support/FixtureDb.h"

using osk::Parameter;
using osk::Parameters;

namespace {

using osk_test::messageOf;

Parameter descriptor(const std::string& categ, const std::string& name, const std::string& min,
                     const std::string& max) {
    // The arguments are categ, name, title, desc, default, min, max and type. The min text is
    // passed twice, so the default equals the minimum.
    return Parameter(categ, name, "title", "desc", min, min, max, "float");
}

}  // namespace

TEST(ParameterTest, TypeTexts) {
    // Type texts map to numbers: "bool" is 0, "float" is 1 and "int" is 2.
    EXPECT_EQ(Parameter("c", "n", "t", "d", "0", "0", "1", "bool").type, 0);
    EXPECT_EQ(Parameter("c", "n", "t", "d", "0", "0", "1", "float").type, 1);
    EXPECT_EQ(Parameter("c", "n", "t", "d", "0", "0", "1", "int").type, 2);
    // Matching is exact, so a different case, a synonym, an empty text or a trailing space is
    // refused.
    for (const char* bad : {"Int", "INT", "integer", "", "double", "int "})
        EXPECT_EQ(messageOf([&] { Parameter("c", "n", "t", "d", "0", "0", "1", bad); }), "Invalid type") << bad;
    // The type is checked before the numbers are converted.
    EXPECT_EQ(messageOf([] { Parameter("c", "n", "t", "d", "x", "y", "z", "Int"); }), "Invalid type");
}

TEST(ParameterTest, NumbersAndTexts) {
    // Numbers go through lexical_cast, so "-1e1" gives a min of -10.
    const Parameter p("3D", "elevation", "Light height", "tip", "27.1", "-1e1", "90", "float");
    EXPECT_EQ(p.categ, "3D");
    EXPECT_EQ(p.name, "elevation");
    EXPECT_EQ(p.title, "Light height");
    EXPECT_EQ(p.desc, "tip");
    EXPECT_DOUBLE_EQ(p.def, 27.1);
    EXPECT_DOUBLE_EQ(p.min, -10);
    EXPECT_DOUBLE_EQ(p.max, 90);
    // The whole text must convert: an empty text, a comma decimal or a unit suffix all throw.
    for (const char* bad : {"", "abc", "1,5", "12px"})
        EXPECT_THROW(Parameter("c", "n", "t", "d", "0", bad, "1", "int"), boost::bad_lexical_cast) << bad;
    // A default-constructed Parameter has empty texts, zero bounds and type 0.
    const Parameter none;
    EXPECT_TRUE(none.categ.empty());
    EXPECT_EQ(none.max, 0.0);
    EXPECT_EQ(none.type, 0);
}

TEST(ParametersTest, LoadsTheTableInRowOrder) {
    osk_test::FixtureDb db;
    osk_test::insertDefaultParams(db.connection());
    const Parameters params(db.connection());
    // insertDefaultParams writes 20 rows. The descriptors keep table order, from renderScale to
    // freq.
    ASSERT_EQ(params.descriptors().size(), 20u);
    EXPECT_EQ(params.descriptors().front().name, "renderScale");
    EXPECT_EQ(params.descriptors().back().name, "freq");
    Parameter width;
    ASSERT_TRUE(params.find("basic", "width", width));
    EXPECT_EQ(width.min, 1);
    EXPECT_EQ(width.max, 100);
    EXPECT_EQ(width.type, 1);
    EXPECT_FALSE(width.desc.empty());
}

TEST(ParametersTest, CheckValueBoundsAreInclusive) {
    osk_test::FixtureDb db;
    osk_test::insertDefaultParams(db.connection());
    const Parameters params(db.connection());
    struct Case {
        double value;
        bool inside;
    };
    // Width runs from 1 to 100 with both ends allowed. NaN and infinity are outside.
    const Case cases[] = {{1, true},       {100, true},   {12, true},
                          {0.999, false},  {100.001, false},
                          {std::nan(""), false}, {std::numeric_limits<double>::infinity(), false}};
    for (const Case& k : cases) EXPECT_EQ(params.checkValue("basic", "width", k.value), k.inside) << k.value;
}

TEST(ParametersTest, UnknownPairs) {
    const Parameters params({descriptor("basic", "width", "1", "100")});
    Parameter out = descriptor("keep", "me", "0", "1");
    // Category and name are compared exactly, including case and trailing spaces.
    for (auto pair : {std::make_pair("Basic", "width"), std::make_pair("basic", "Width"),
                      std::make_pair("basic", "width "), std::make_pair("", "")}) {
        EXPECT_FALSE(params.find(pair.first, pair.second, out));
        EXPECT_EQ(messageOf([&] { params.checkValue(pair.first, pair.second, 1); }), "category/name not found!");
    }
    // A failed find leaves the output descriptor unchanged.
    EXPECT_EQ(out.categ, "keep");

    const Parameters empty(std::vector<Parameter>{});
    EXPECT_EQ(messageOf([&] { empty.checkValue("basic", "width", 1); }), "category/name not found!");
}

TEST(ParametersTest, FirstOfTwoEqualPairsWins) {
    // With duplicate pairs, only the first is used: its max of 10 makes 20 fail, although the
    // second allows it.
    const Parameters params({descriptor("basic", "width", "1", "10"), descriptor("basic", "width", "5", "50")});
    Parameter out;
    ASSERT_TRUE(params.find("basic", "width", out));
    EXPECT_EQ(out.max, 10);
    EXPECT_FALSE(params.checkValue("basic", "width", 20));
}

TEST(ParametersTest, BadRowsFailTheWholeLoadAndChangeNothing) {
    struct Case {
        osk_test::ParamRow row;
        std::string message;  // empty: a bad_lexical_cast
    };
    const Case cases[] = {
        {{"basic", "width", "t", "d", "12", "1", "100", "Int"}, "Invalid type"},
        {{"basic", "width", "t", "d", "12", "one", "100", "int"}, ""},
        {{"basic", "width", "t", "d", "", "1", "100", "float"}, ""},
    };
    for (const Case& k : cases) {
        osk_test::FixtureDb db;
        osk_test::insertParam(db.connection(), {"basic", "alpha", "t", "d", "255", "0", "255", "int"});
        osk_test::insertParam(db.connection(), k.row);
        if (k.message.empty())
            EXPECT_THROW(Parameters params(db.connection()), boost::bad_lexical_cast);
        else
            EXPECT_EQ(messageOf([&] { Parameters params(db.connection()); }), k.message);
        // The row count stays at 2, so a failed load changes nothing in the table.
        EXPECT_EQ(osk_test::countRows(db.connection(), "params"), 2);
    }
}

TEST(ParametersTest, EmptyTableGivesNoDescriptors) {
    osk_test::FixtureDb db;
    const Parameters params(db.connection());
    EXPECT_TRUE(params.descriptors().empty());
    EXPECT_EQ(messageOf([&] { params.checkValue("basic", "width", 1); }), "category/name not found!");
}

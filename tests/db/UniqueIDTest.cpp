/*
 * Checks osk::UniqueID, an identifier held as four 32-bit words. It covers the 32-digit lowercase
 * hex text form and parsing from 32- or 16-character text, including how malformed groups read. It
 * also covers ordering through LowerThanUniqueID, which compares words as unsigned numbers,
 * seeding from a Boost Mersenne Twister, and copy, swap and null handling that depend on the words
 * alone.
 */
#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int.hpp>

#include <climits>
#include <map>
#include <stdexcept>
#include <string>

#include "db/UniqueID.h"

namespace {

using osk::UniqueID;

TEST(UniqueIDTest, TextFormIsThirtyTwoLowerCaseDigits) {
    EXPECT_EQ(UniqueID().asString(), std::string(32, '0'));
    EXPECT_EQ(UniqueID(0x1u, 0xabu, 0x0u, 0xffffffffu).asString(), "00000001000000ab00000000ffffffff");
}

TEST(UniqueIDTest, ParsesTextForms) {
    struct Case {
        const char* text;
        uint32_t w0, w1, w2, w3;
    };
    // A 16-character text fills only the first two words. In the nonzero case the last two come
    // out as 0xaaaabbbb and 0xccccdddd, and all-zero text gives the null id.
    const Case cases[] = {
        {"00000000000000000000000000000000", 0, 0, 0, 0},
        {"00000001000000AB00000000FFFFFFFF", 0x1, 0xab, 0x0, 0xffffffff},
        {"0123456789abcdef", 0x01234567, 0x89abcdef, 0xaaaabbbb, 0xccccdddd},
        {"0000000000000000", 0, 0, 0, 0},
        // Reading a group stops at its first non-digit; a group starting with one is 0.
        {"12zz5678xxxxxxxx0000000100000002", 0x12, 0, 1, 2},
        {"-0000001 0000001+000000100000002", 0, 0, 0, 2},
    };
    // In the last case each eight-character group is read separately: '-0000001', ' 0000001' and
    // '+0000001' all give 0, so signs and spaces are not skipped, while '00000002' gives 2.
    for (const Case& c : cases) {
        const UniqueID id(c.text);
        EXPECT_EQ(id, UniqueID(c.w0, c.w1, c.w2, c.w3)) << c.text << " -> " << id.asString();
        EXPECT_EQ(osk::createUID(c.text), id);
    }
    EXPECT_TRUE(UniqueID("0000000000000000").isNull());
    EXPECT_EQ(UniqueID("00000001000000AB00000000FFFFFFFF").asString(), "00000001000000ab00000000ffffffff");
}

TEST(UniqueIDTest, RejectsWrongLengths) {
    // Only lengths 16 and 32 are accepted. Every other length throws, with a message that names
    // only 32.
    for (const std::string& text : {std::string(), std::string(15, '1'), std::string(17, '1'), std::string(31, '0'),
                                   std::string(33, '0'), std::string(1000, 'f')}) {
        try {
            UniqueID id(text);
            ADD_FAILURE() << "accepted a text of length " << text.size();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Error length not 32");
        }
    }
}

TEST(UniqueIDTest, OrdersWordsAsUnsignedNumbers) {
    osk::LowerThanUniqueID less;
    // 0x80000000 is negative as a signed int, so ranking it above 0x7fffffff shows the words
    // compare unsigned.
    const UniqueID low(0, 0, 0, 0x7fffffff);
    const UniqueID high(0, 0, 0, 0x80000000);
    EXPECT_TRUE(less(low, high));
    EXPECT_FALSE(less(high, low));
    EXPECT_FALSE(less(low, low));
    // The first differing word decides.
    EXPECT_TRUE(less(UniqueID(1, 0xffffffff, 0, 0), UniqueID(2, 0, 0, 0)));
    EXPECT_TRUE(less(UniqueID(0x7fffffff, 9, 9, 9), UniqueID(0x80000000, 0, 0, 0)));

    // Used as a map comparator, it makes iteration run null, low, high, which matches the values
    // 0, 1, 2.
    std::map<UniqueID, int, osk::LowerThanUniqueID> byId{{high, 2}, {low, 1}, {UniqueID(), 0}};
    int expected = 0;
    for (const auto& entry : byId) EXPECT_EQ(entry.second, expected++);
}

TEST(UniqueIDTest, SeededIdentifiersDrawFourWordsFromTheWholeIntRange) {
    // The expected words come from a generator with the same seed and a uniform distribution over
    // all of int, each draw cast to uint32_t. The constructor must make the same four draws in the
    // same order.
    boost::mt19937 reference(1234u);
    boost::uniform_int<int> whole(INT_MIN, INT_MAX);
    uint32_t w[4];
    for (uint32_t& word : w) word = static_cast<uint32_t>(whole(reference));

    const UniqueID id(1234);
    EXPECT_EQ(id, UniqueID(w[0], w[1], w[2], w[3]));
    EXPECT_EQ(UniqueID(1234), id);
    EXPECT_NE(UniqueID(1235), id);
    // Seed 5489: the first MT19937 output 3499211612 lands on INT_MIN + 3499211612,
    // stored as the word 0x5091bb5c.
    EXPECT_EQ(UniqueID(5489).word(0), 0x5091bb5cu);
}

TEST(UniqueIDTest, CopySwapAndNullUseTheWordsOnly) {
    const UniqueID original(1, 2, 3, 4);
    UniqueID copy(original);
    EXPECT_EQ(copy, original);
    UniqueID assigned(UniqueID(9, 9, 9, 9));
    assigned = original;
    EXPECT_EQ(assigned, original);

    UniqueID other(5, 6, 7, 8);
    copy.swap(other);
    EXPECT_EQ(copy, UniqueID(5, 6, 7, 8));
    EXPECT_EQ(other, original);

    copy.setNull();
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(copy, UniqueID());
}

}  // namespace

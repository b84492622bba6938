/*
 * Stores a 128-bit identifier as four 32-bit words and converts it to and from 32 hexadecimal
 * digits. The text constructor first widens 16-digit short forms, then parses each 8-character
 * group into one word. asString prints the words back in the same order. The seeded constructor
 * fills the words from the inherited random generator, while copying, comparison and ordering use
 * only the words.
 */
#include "db/UniqueID.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <stdexcept>

namespace osk {

namespace {

// A 16-digit text is an older short form, completed with a fixed tail.
std::string completeShortForm(const std::string& text) {
    if (text.size() != 16) return text;
    // The all-zero short form gets a zero tail, so it still parses to the null identifier. Every
    // other short form gets the same fixed tail.
    if (text == "0000000000000000") return text + "0000000000000000";
    return text + "AAAABBBBCCCCDDDD";
}

// Leading hexadecimal digits of one 8-character group; a group that does not
// start with a digit gives 0.
uint32_t parseGroup(const char* begin, const char* end) {
    uint32_t value = 0;
    // from_chars stops at the first non-hex character and leaves value untouched on failure. So
    // "12abzzzz" gives 0x12ab.
    std::from_chars(begin, end, value, 16);
    return value;
}

}  // namespace

UniqueID::UniqueID() : UniqueID(0u, 0u, 0u, 0u) {}

UniqueID::UniqueID(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
    : RandomInt(INT_MIN, INT_MAX), words{w0, w1, w2, w3} {}

UniqueID::UniqueID(int seed) : RandomInt(INT_MIN, INT_MAX), words{0, 0, 0, 0} {
    randomize(static_cast<uint32_t>(seed));
    // RandomInt's int draws are reinterpreted as unsigned words, so a negative draw lands in the
    // upper half of the range.
    for (uint32_t& w : words) w = static_cast<uint32_t>(RandomInt::operator()());
}

UniqueID::UniqueID(const std::string& text) : UniqueID() {
    const std::string full = completeShortForm(text);
    // Only 32 characters, or a 16-character short form completed above, get past this check.
    if (full.size() != 32) throw std::runtime_error("Error length not 32");
    for (int k = 0; k < 4; ++k) {
        const char* group = full.data() + 8 * k;
        words[k] = parseGroup(group, group + 8);
    }
}

UniqueID::UniqueID(const UniqueID& other) : UniqueID(other.words[0], other.words[1], other.words[2], other.words[3]) {}

UniqueID& UniqueID::operator=(const UniqueID& other) {
    std::copy(other.words, other.words + 4, words);
    return *this;
}

std::string UniqueID::asString() const {
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", static_cast<unsigned>(words[0]),
                  static_cast<unsigned>(words[1]), static_cast<unsigned>(words[2]), static_cast<unsigned>(words[3]));
    return std::string(text, 32);
}

bool UniqueID::operator==(const UniqueID& other) const { return std::equal(words, words + 4, other.words); }

void UniqueID::setNull() { std::fill(words, words + 4, 0u); }

bool UniqueID::isNull() const {
    return std::all_of(words, words + 4, [](uint32_t w) { return w == 0; });
}

void UniqueID::swap(UniqueID& other) { std::swap_ranges(words, words + 4, other.words); }

bool LowerThanUniqueID::operator()(const UniqueID& a, const UniqueID& b) const {
    for (int k = 0; k < 4; ++k)
        if (a.word(k) != b.word(k)) return a.word(k) < b.word(k);
    return false;
}

UniqueID createUID(const std::string& text) { return UniqueID(text); }

}  // namespace osk

// 128-bit identifier of the stock bitmaps, written as 32 hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>

#include "algo/Random.h"

namespace osk {

// Four 32-bit words w0..w3. Each identifier carries a uniform generator over
// the whole int range; only the seeded constructor draws from it. Copying,
// comparing and printing look at the four words alone.
class UniqueID : public RandomInt {
public:
    // The null identifier (all words 0).
    UniqueID();
    UniqueID(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);
    // A random identifier: the generator is seeded with seed (0 = from the
    // processor clock) and w0, w1, w2, w3 are drawn in that order.
    explicit UniqueID(int seed);
    // Parses the text form; throws std::runtime_error "Error length not 32".
    explicit UniqueID(const std::string& text);
    // Copies the words; the copy gets a fresh generator.
    UniqueID(const UniqueID& other);
    UniqueID& operator=(const UniqueID& other);

    // 32 lower-case hexadecimal digits, w0 first.
    std::string asString() const;

    bool operator==(const UniqueID& other) const;
    bool operator!=(const UniqueID& other) const { return !(*this == other); }

    void setNull();
    bool isNull() const;
    void swap(UniqueID& other);

    uint32_t word(int i) const { return words[i]; }

private:
    uint32_t words[4];
};

// Map ordering: lexicographic over w0..w3 as unsigned numbers.
struct LowerThanUniqueID {
    bool operator()(const UniqueID& a, const UniqueID& b) const;
};

UniqueID createUID(const std::string& text);

}  // namespace osk

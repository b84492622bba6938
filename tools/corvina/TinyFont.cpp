/*
 * Holds a 5 x 7 bitmap font and uses it to measure and draw labels into RGBA images. Lookups fold
 * lower case to capitals and search kGlyphs linearly. glyphFor falls back to the '?' shape, and
 * hasGlyph reports whether that fallback would be needed. drawText reads glyph rows top first, but
 * the image counts its rows from the bottom, so every font row is flipped when it is written.
 */
#include "TinyFont.h"

#include <algorithm>
#include <cctype>

namespace corvina {

namespace {

// Pairs a character with its seven row bitmasks; the five low bits of each row are the pixels.
struct Glyph {
    char character;
    GlyphRows shape;
};

// clang-format off
const Glyph kGlyphs[] = {
    {'A', {{0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}}},
    {'B', {{0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}}},
    {'C', {{0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}}},
    {'D', {{0b11110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11110}}},
    {'E', {{0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}}},
    {'F', {{0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}}},
    {'G', {{0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}}},
    {'H', {{0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}}},
    {'I', {{0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}}},
    {'J', {{0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}}},
    {'K', {{0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}}},
    {'L', {{0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}}},
    {'M', {{0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}}},
    {'N', {{0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}}},
    {'O', {{0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}}},
    {'P', {{0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}}},
    {'Q', {{0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}}},
    {'R', {{0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}}},
    {'S', {{0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}}},
    {'T', {{0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}}},
    {'U', {{0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}}},
    {'V', {{0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}}},
    {'W', {{0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}}},
    {'X', {{0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}}},
    {'Y', {{0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100, 0b00100}}},
    {'Z', {{0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}}},
    {'0', {{0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}}},
    {'1', {{0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}}},
    {'2', {{0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}}},
    {'3', {{0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}}},
    {'4', {{0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}}},
    {'5', {{0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}}},
    {'6', {{0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}}},
    {'7', {{0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}}},
    {'8', {{0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}}},
    {'9', {{0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}}},
    {' ', {{0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000}}},
    {'-', {{0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}}},
    {'+', {{0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}}},
    {'.', {{0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}}},
    {',', {{0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b00100, 0b01000}}},
    {':', {{0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}}},
    {'/', {{0b00000, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b00000}}},
    {'(', {{0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010}}},
    {')', {{0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000}}},
    {'=', {{0b00000, 0b00000, 0b11111, 0b00000, 0b11111, 0b00000, 0b00000}}},
    {'%', {{0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011}}},
    {'#', {{0b01010, 0b01010, 0b11111, 0b01010, 0b11111, 0b01010, 0b01010}}},
    {'*', {{0b00000, 0b00100, 0b10101, 0b01110, 0b10101, 0b00100, 0b00000}}},
    {'&', {{0b01100, 0b10010, 0b10100, 0b01000, 0b10101, 0b10010, 0b01101}}},
    {'\'', {{0b00100, 0b00100, 0b01000, 0b00000, 0b00000, 0b00000, 0b00000}}},
    {'_', {{0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b11111}}},
    {'?', {{0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b00000, 0b00100}}},
};
// clang-format on

const Glyph* findGlyph(char c) {
    // Folds through unsigned char so that negative chars do not reach toupper. The table has only
    // capitals, so 'a' finds the 'A' entry.
    const char folded = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& glyph : kGlyphs)
        if (glyph.character == folded) return &glyph;
    return nullptr;
}

}  // namespace

GlyphRows glyphFor(char c) {
    const Glyph* glyph = findGlyph(c);
    // '?' is in kGlyphs, so the fallback lookup always succeeds.
    return glyph ? glyph->shape : findGlyph('?')->shape;
}

// For example, 'q' gives true through the 'Q' entry, while '~' gives false because it has no
// entry.
bool hasGlyph(char c) { return findGlyph(c) != nullptr; }

const std::string& fontCharacters() {
    // Built once on the first call, in table order, as a function-local static.
    static const std::string characters = [] {
        std::string all;
        for (const Glyph& glyph : kGlyphs) all += glyph.character;
        return all;
    }();
    return characters;
}

int textWidth(const std::string& text, int scale) {
    if (text.empty() || scale < 1) return 0;
    // Each glyph takes kGlyphAdvance columns, minus the blank after the last one. For example,
    // "AB" at scale 2 gives (2 * 6 - 1) * 2 = 22 pixels.
    return (static_cast<int>(text.size()) * kGlyphAdvance - 1) * scale;
}

void drawText(osk::ImageRGBA& image, int left, int top, const std::string& text, uint32_t color, int scale) {
    if (scale < 1 || !image.isValid()) return;
    // Positions are computed in long long so that a far-off left or top plus glyph offsets cannot
    // overflow int.
    const long long width = image.width, height = image.height;
    long long glyphLeft = left;
    for (const char c : text) {
        const GlyphRows glyph = glyphFor(c);
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column) {
                // 0x10 >> column tests bit 4 for column 0 down to bit 0 for column 4. For example,
                // 'A' row 0 (01110) lights columns 1 to 3.
                if (!(glyph.rows[row] & (0x10 >> column))) continue;
                for (int dy = 0; dy < scale; ++dy) {
                    const long long fromTop = static_cast<long long>(top) + row * scale + dy;
                    if (fromTop < 0 || fromTop >= height) continue;
                    // Converts a distance from the top into an image row. With height 100, top 0,
                    // row 0 and dy 0, the pixel lands in image row 99.
                    const int imageRow = static_cast<int>(height - 1 - fromTop);
                    for (int dx = 0; dx < scale; ++dx) {
                        const long long x = glyphLeft + column * scale + dx;
                        // Pixels left or right of the image are skipped one by one, so a glyph
                        // starting at a negative left is drawn in part.
                        if (x >= 0 && x < width) image.at(static_cast<int>(x), imageRow) = color;
                    }
                }
            }
        glyphLeft += static_cast<long long>(kGlyphAdvance) * scale;
        // Stops once the next glyph would begin at or past the right edge, since nothing more
        // could land in the image.
        if (glyphLeft >= width) break;
    }
}

}  // namespace corvina

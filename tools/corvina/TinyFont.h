// A tiny built-in bitmap font for labelling pictures: 5 x 7 glyphs for A-Z,
// 0-9 and a few signs, drawn without any font library.
#pragma once

#include <cstdint>
#include <string>

#include "image/ImageRGBA.h"

namespace corvina {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = kGlyphWidth + 1;  // one blank column between glyphs

// The seven rows of a glyph, top row first; bit 4 is the leftmost column.
// Lower-case letters use the capitals; characters without a glyph get '?'.
struct GlyphRows {
    uint8_t rows[kGlyphHeight];
};
GlyphRows glyphFor(char c);
// Whether the font draws c itself (after folding lower case to capitals).
bool hasGlyph(char c);
// The characters the font draws.
const std::string& fontCharacters();

// Width in pixels of text drawn at the given scale (no trailing gap); 0 when empty.
int textWidth(const std::string& text, int scale);
// Height in pixels of a line at the given scale.
inline int textHeight(int scale) { return kGlyphHeight * scale; }

// Draws text with the top-left corner of its first glyph at (left, top),
// counted from the picture's top-left (the image's last row is the top), each
// font pixel a scale x scale square of colour. Parts outside the image are
// clipped.
void drawText(osk::ImageRGBA& image, int left, int top, const std::string& text, uint32_t color, int scale);

}  // namespace corvina

// The stroke sheet of `corvina strokes`: one labelled picture per renderer and
// setting, each a handful of strokes painted over the same crop of a photo
// with colours sampled from it, so that the renderers can be compared by eye.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/ImageRGBA.h"

namespace corvina {

struct StrokeSheetCell {
    int number = 0;           // 1-based, shown in the label
    std::string label;        // drawn above the picture
    std::string description;  // the settings, for the caption file
    // Where the painted crop lies in the sheet, in image rows (row 0 at the bottom).
    osk::Rect<int> picture;
    int strokesPainted = 0;  // strokes the renderer reported as painted
    int strokesTried = 0;
};

struct StrokeSheet {
    osk::ImageRGBA image;
    osk::Rect<int> crop;  // the part of the photo every cell paints over, in image rows
    uint32_t seed = 0;
    int columns = 0;
    std::vector<StrokeSheetCell> cells;
};

// Photos smaller than this on either side cannot hold a cell's strokes.
constexpr int kMinSheetPhotoSide = 48;
// The largest crop a cell shows; smaller photos are used whole.
constexpr int kMaxCellWidth = 240;
constexpr int kMaxCellHeight = 160;
// Strokes laid in every cell (the automatic cells paint one burst of the engine).
constexpr int kStrokesPerCell = 8;

// What a cell shows before its strokes: the crop faded towards white (two
// fifths photo, three fifths white), so that strokes in the photo's own
// colours stand out.
osk::ImageRGBA strokeSheetCanvas(const osk::ImageRGBA& crop);

// Paints the sheet. The same photo and seed always give the same sheet.
// Throws std::runtime_error for a photo smaller than kMinSheetPhotoSide.
StrokeSheet paintStrokeSheet(const osk::ImageRGBA& photo, uint32_t seed);

// The caption file: what the sheet shows and one line per cell.
std::string strokeSheetCaptions(const StrokeSheet& sheet, const std::string& photoName);

}  // namespace corvina

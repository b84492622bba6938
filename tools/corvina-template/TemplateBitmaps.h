// Brush tips and paper textures of the template, made by code from short
// recipes in data/template/bitmaps.txt. The same recipe always gives the same
// pixels (fixed seeds, no clock).
#pragma once

#include <cstdint>
#include <vector>

#include "TemplateText.h"
#include "image/ImageRGBA.h"

namespace corvina_template {

// A brush mask: white paint on black, grey (R = G = B). Columns run along the
// stroke (left = start), rows across it. Two dark rows on each side stay unpainted,
// since the renderers hardly ever reach them.
struct BrushRecipe {
    enum Profile { Soft, Flat };

    int width = 256;
    int height = 64;
    uint32_t seed = 1;
    // Across the stroke: a soft fall-off from the centre, or flat with soft edges.
    Profile profile = Flat;
    double edge = 2.0;  // rows over which a flat profile fades at its sides
    // Along the stroke, as shares of the length: paint fading in and out ...
    double taperStart = 0.0, taperEnd = 0.0;
    // ... rounded ends that narrow the shape ...
    double capStart = 0.0, capEnd = 0.0;
    bool oval = false;  // ... or one rounded outline over the whole length
    double fray = 0.0;  // bristles of different lengths: up to this share shorter at each end
    double wobble = 0.0;  // sides that wander in and out by up to this share of the half width
    // The paint itself.
    double bristleLow = 1.0, bristleHigh = 1.0;  // strength range of the bristles
    int bristleRows = 2;                         // rows per bristle
    double dry = 0.0;                            // share of nearly dry bristles
    double streak = 0.0;                         // variation along each bristle
    double gaps = 0.0;                           // share of the length dry bristles skip
    double grain = 0.0;                          // share of speckle holes ...
    int grainSize = 2;                           // ... of this many pixels
    double mottle = 0.0;                         // slow blotches of the body
    double rim = 0.0;                            // pigment gathered at the sides (wet edge)
    int scratches = 0;                           // scraped lines (palette knife)
    double endBoost = 0.0;                       // more paint at both ends (marker)
    double level = 1.0;                          // overall strength
};

// A seamless paper or canvas texture: its relief is the blue channel, red and
// green follow it tinted towards the paper's tone.
struct TextureRecipe {
    struct Octave {
        int cells;
        double amplitude;
    };

    int width = 256;
    int height = 256;
    uint32_t seed = 1;
    uint32_t tone = 0xFFFFFFFF;  // paper colour (pixel word) at the mean height
    double base = 160.0;         // mean height
    std::vector<Octave> noise;   // smooth noise, cells per tile and amplitude
    double grain = 0.0;          // pixel noise amplitude
    int weave = 0;               // threads per tile (even) ...
    double weaveAmplitude = 0.0;
    int lines = 0;  // horizontal laid lines per tile ...
    double linesAmplitude = 0.0;
    int chains = 0;  // vertical chain lines per tile ...
    double chainsAmplitude = 0.0;
};

// Recipes from [brush name] and [texture name] records; unknown keys and bad
// values are TemplateErrors.
BrushRecipe brushRecipe(const Record& record);
TextureRecipe textureRecipe(const Record& record);

osk::ImageRGBAPtr makeBrush(const BrushRecipe& recipe);
osk::ImageRGBAPtr makeTexture(const TextureRecipe& recipe);

}  // namespace corvina_template

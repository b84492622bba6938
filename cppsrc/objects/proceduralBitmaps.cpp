/*
 * Builds brush masks and a paper texture by computing each pixel from its position, fixed-seed
 * random numbers and tiling noise. It then packages them into in-memory stock bitmap sets under
 * fixed identifiers. Every generator checks the size through one helper. The brushes write their
 * levels through another helper, which clamps, rounds and copies one level into all three colour
 * channels.
 */
#include "objects/proceduralBitmaps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_01.hpp>

#include "algo/TilingNoise.h"
#include "objects/StockBitmaps.h"

namespace osk {

namespace {

ImageRGBAPtr newBitmap(int width, int height) {
    if (width < 1 || height < 1) throw std::runtime_error("Invalid image size");
    return std::make_shared<ImageRGBA>(width, height);
}

uint32_t grey(double v) {
    // Example: 127.6 rounds to 128 and gives 0xFF808080. Values below 0 or above 255 are clamped
    // first.
    const uint32_t g = static_cast<uint32_t>(roundToInt(std::clamp(v, 0.0, 255.0)));
    return 0xFF000000u | g << 16 | g << 8 | g;
}

}  // namespace

ImageRGBAPtr makeSoftRoundBrush(int width, int height) {
    ImageRGBAPtr brush = newBitmap(width, height);
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    // For width 128 the centre is 63.5 and the radius 64, so column 0 sits at dx = -0.992, just
    // inside the rim.
    const double rx = std::max(width / 2.0, 1.0), ry = std::max(height / 2.0, 1.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            const double r2 = dx * dx + dy * dy;
            // Full strength in the middle, falling off smoothly to nothing at the rim.
            const double v = r2 >= 1.0 ? 0.0 : std::pow(1.0 - r2, 1.5);
            // Example: where r2 is 0.5, the level is 255 x 0.354, about 90.
            brush->at(x, y) = grey(255.0 * v);
        }
    }
    return brush;
}

ImageRGBAPtr makeBristleFlatBrush(int width, int height) {
    ImageRGBAPtr brush = newBitmap(width, height);
    // A fixed seed makes the same bristles on every run.
    boost::random::mt19937 generator(0x6272u);
    boost::uniform_01<double> uniform;
    // Each row is one bristle: its own strength, some rows nearly dry.
    std::vector<double> rowStrength(height);
    for (double& s : rowStrength) {
        // About 15 percent of rows are dry, with strength 0.25 to 0.45; the rest get 0.7 to 1.0.
        const bool dry = uniform(generator) < 0.15;
        s = dry ? 0.25 + 0.2 * uniform(generator) : 0.7 + 0.3 * uniform(generator);
    }
    const TilingNoise streaks(16, 0x7374u);
    const double taper = std::max(width * 0.15, 1.0);
    for (int y = 0; y < height; ++y) {
        // The outermost rows fade so the stroke's sides are soft.
        const double edge = std::min(1.0, (std::min(y, height - 1 - y) + 1) / 3.0);
        for (int x = 0; x < width; ++x) {
            // taper is 15 percent of the width, but at least 1 pixel. For width 128 it is 19.2, so
            // column 0 gets 1/19.2 of the strength and full strength starts at column 19.
            const double ends = std::min({1.0, (x + 1) / taper, (width - x) / taper});
            const double streak = 0.75 + 0.25 * streaks.at(x * 16.0 / width, y * 4.0);
            brush->at(x, y) = grey(255.0 * rowStrength[y] * edge * ends * streak);
        }
    }
    return brush;
}

ImageRGBAPtr makePaperGrainTexture(int width, int height) {
    ImageRGBAPtr texture = newBitmap(width, height);
    const TilingNoise coarse(8, 0x7061u), fine(32, 0x7065u);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            const double grain = 0.4 * coarse.at(u * 8, v * 8) + 0.6 * fine.at(u * 32, v * 32);
            const double level = 96.0 + 150.0 * grain;
            // A warm paper tone: the grain runs through every channel.
            const uint32_t r = static_cast<uint32_t>(roundToInt(std::min(255.0, level + 8.0)));
            const uint32_t g = static_cast<uint32_t>(roundToInt(std::min(255.0, level + 4.0)));
            const uint32_t b = static_cast<uint32_t>(roundToInt(level));
            // Red goes to the low byte as in the other pixel words. The +8 and +4 on red and green
            // give the warm tint.
            texture->at(x, y) = 0xFF000000u | b << 16 | g << 8 | r;
        }
    }
    return texture;
}

UniqueID softRoundBrushUID() { return UniqueID(0x70726f63u, 0x62727368u, 0x726f756eu, 0x00000001u); }
UniqueID bristleFlatBrushUID() { return UniqueID(0x70726f63u, 0x62727368u, 0x666c6174u, 0x00000002u); }
UniqueID paperGrainTextureUID() { return UniqueID(0x70726f63u, 0x74657874u, 0x67726e00u, 0x00000001u); }

std::shared_ptr<StockBitmaps> makeProceduralBrushes() {
    auto set = std::make_shared<StockBitmaps>(1, "brushes", 16, 16, 256, 256);
    // Both brushes are added at sizes inside the set's 16..256 limits.
    set->add(makeSoftRoundBrush(128, 64), softRoundBrushUID(), true);
    set->add(makeBristleFlatBrush(128, 32), bristleFlatBrushUID(), true);
    return set;
}

std::shared_ptr<StockBitmaps> makeProceduralTextures() {
    auto set = std::make_shared<StockBitmaps>(2, "textures", 16, 16, 1024, 1024);
    set->add(makePaperGrainTexture(256, 256), paperGrainTextureUID(), true);
    return set;
}

}  // namespace osk

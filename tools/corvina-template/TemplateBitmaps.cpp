/*
 * Turns text records into brush and texture recipes, then paints those recipes into RGBA images.
 * brushRecipe and textureRecipe map each entry key to a setter lambda that checks the value's
 * range and stores it. applyKeys runs the entries in file order, so a repeated key overwrites the
 * earlier value, except texture noise, where each entry adds an octave. makeBrush paints a grey
 * mask row by row from per-bristle values (makeBristles), scratches (makeScratches) and four
 * seeded noise fields. makeTexture sums height terms per pixel and tints them. Every random draw
 * is seeded from the recipe's seed, so the pixels depend on the recipe alone.
 */
#include "TemplateBitmaps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_01.hpp>

#include "algo/TilingNoise.h"

namespace corvina_template {

namespace {

// ---- reading recipes ----

template <typename Recipe>
using Setter = std::function<void(Recipe&, const Record&, const Entry&)>;

// Dispatches each entry to the setter registered under its key, in the order the entries appear.
// An unknown key goes to record.fail, which the header says reports a TemplateError, so the setter
// call is reached only for known keys.
template <typename Recipe>
void applyKeys(Recipe& recipe, const Record& record, const std::map<std::string, Setter<Recipe>>& keys) {
    for (const Entry& entry : record.entries) {
        const auto key = keys.find(entry.key);
        if (key == keys.end()) record.fail(entry, "unknown setting '" + entry.key + "' of a " + record.kind);
        key->second(recipe, record, entry);
    }
}

// Returns the value unchanged when it lies in [low, high], bounds included. The message quotes the
// entry's raw text rather than the parsed number, so the user sees what they wrote.
double inRange(const Record& record, const Entry& entry, double value, double low, double high) {
    if (value < low || value > high) {
        std::ostringstream range;
        range << entry.key << " must lie between " << low << " and " << high << ", not '" << entry.value << "'";
        record.fail(entry, range.str());
    }
    return value;
}

// A fraction of the whole: any number from 0 to 1 inclusive.
double share(const Record& record, const Entry& entry) { return inRange(record, entry, number(record, entry), 0, 1); }

// The integer is range-checked as a double before the cast, so the cast never sees a value outside
// [low, high].
int count(const Record& record, const Entry& entry, int low, int high) {
    return static_cast<int>(inRange(record, entry, integer(record, entry), low, high));
}

// Two shares "start end" of the stroke's length.
void shares(const Record& record, const Entry& entry, double& first, double& second) {
    // Each share is capped at 0.5 on its own, so the start and end stretches together never exceed
    // the whole length.
    const std::vector<double> v = numbers(record, entry, 2);
    first = inRange(record, entry, v[0], 0, 0.5);
    second = inRange(record, entry, v[1], 0, 0.5);
}

void size(const Record& record, const Entry& entry, int& width, int& height) {
    const std::vector<double> v = numbers(record, entry, 2);
    // Casting truncates, so the comparison with the parsed values below catches fractions: "64.5
    // 32" becomes width 64, which differs from 64.5 and fails.
    width = static_cast<int>(inRange(record, entry, v[0], 8, 1024));
    height = static_cast<int>(inRange(record, entry, v[1], 8, 1024));
    if (width != v[0] || height != v[1]) record.fail(entry, "size wants two whole numbers");
}

uint32_t seed(const Record& record, const Entry& entry) {
    // Any whole seed from 0 to one billion; the bound keeps the cast into 32 bits exact.
    return static_cast<uint32_t>(inRange(record, entry, integer(record, entry), 0, 1e9));
}

// ---- generating ----

uint32_t greyPixel(double v) {
    // The value is clamped before scaling, so paint above 1 (a rim or end boost) saturates at 255
    // instead of wrapping; for example 0.5 gives 128.
    const uint32_t g = static_cast<uint32_t>(osk::roundToInt(std::clamp(v, 0.0, 1.0) * 255.0));
    // Opaque alpha with the same grey in all three colour bytes, matching the header's R = G = B
    // mask.
    return 0xFF000000u | g << 16 | g << 8 | g;
}

// 0 below edge0, 1 above edge1, a smooth step between; a hard step when they meet.
double smoothstep(double edge0, double edge1, double x) {
    // A zero-width band (for example edge 0 on a flat profile) falls back to a hard threshold
    // instead of dividing by zero.
    if (edge1 <= edge0) return x < edge0 ? 0.0 : 1.0;
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    // Example: edges 0 and 2 with x = 1 give t = 0.5 and a result of 0.5; x = 0.5 gives t = 0.25
    // and 0.15625.
    return t * t * (3.0 - 2.0 * t);
}

// A well-mixed hash of two coordinates and a seed, as a value in [0, 1): pixel
// noise that does not depend on the order pixels are visited in.
double hashUnit(uint32_t x, uint32_t y, uint32_t seed) {
    // Packs x into the high half and y into the low half, so distinct pixels start from distinct
    // words before the seed is mixed in.
    uint64_t h = (static_cast<uint64_t>(x) << 32 | y) ^ (static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<double>(h >> 11) / 9007199254740992.0;
}

// One bristle: a band of rows with its own strength and length.
struct Bristle {
    // Multiplies the paint of every row in this bristle's band.
    double strength;
    double start;  // share of the length where it begins ...
    double end;    // ... and ends
};

// The generator is seeded from the recipe, and each bristle takes four draws in a fixed order (dry
// test, strength, start, end). Reordering or adding draws changes every brush made from an
// existing seed.
std::vector<Bristle> makeBristles(const BrushRecipe& r, int count) {
    boost::random::mt19937 generator(r.seed);
    boost::uniform_01<double> uniform;
    std::vector<Bristle> bristles(static_cast<size_t>(count));
    for (Bristle& b : bristles) {
        const bool dry = uniform(generator) < r.dry;
        const double u = uniform(generator);
        // A dry bristle gets 30% to 60% of bristleLow. Any other bristle falls uniformly between
        // bristleLow and bristleHigh: with 0.6 and 1.0 and u = 0.5, it gets 0.8.
        b.strength = dry ? r.bristleLow * (0.3 + 0.3 * u) : r.bristleLow + (r.bristleHigh - r.bristleLow) * u;
        // Start lies in [0, fray) and end in (1 - fray, 1], so the fray setting's cap of 0.5 keeps
        // every start before its end.
        b.start = r.fray * uniform(generator);
        b.end = 1.0 - r.fray * uniform(generator);
    }
    return bristles;
}

// Half-width factor of the outline at share t of the length: 1 in the body,
// narrowing to 0 over rounded caps or an oval.
double outlineWidth(const BrushRecipe& r, double t) {
    // Oval: u runs from 1 at either end to 0 in the middle, so the width is 1 at t = 0.5 and 0 at
    // both ends, with a flatter top than a circle.
    if (r.oval) {
        const double u = std::fabs(2.0 * t - 1.0);
        return std::sqrt(std::max(0.0, 1.0 - std::pow(u, 3.0)));
    }
    double w = 1.0;
    // Start cap as a quarter circle over the first capStart of the length: with capStart 0.2 and t
    // = 0.1, the width is sqrt(1 - 0.25), about 0.87.
    if (r.capStart > 0 && t < r.capStart) w = std::min(w, std::sqrt(1.0 - std::pow(1.0 - t / r.capStart, 2.0)));
    if (r.capEnd > 0 && t > 1.0 - r.capEnd)
        w = std::min(w, std::sqrt(std::max(0.0, 1.0 - std::pow(1.0 - (1.0 - t) / r.capEnd, 2.0))));
    return w;
}

// The scraped rows of a palette knife, each over a stretch of the length.
struct Scratch {
    int row;
    double from, to;
};

std::vector<Scratch> makeScratches(const BrushRecipe& r, int firstRow, int lastRow) {
    // Offset from the bristle seed so scratches use a draw stream of their own and adding
    // scratches leaves the bristles unchanged.
    boost::random::mt19937 generator(r.seed + 7919u);
    boost::uniform_01<double> uniform;
    std::vector<Scratch> scratches;
    for (int i = 0; i < r.scratches; ++i) {
        Scratch s;
        // uniform stays below 1, so the row lands in [firstRow, lastRow].
        s.row = firstRow + static_cast<int>(uniform(generator) * (lastRow - firstRow + 1));
        s.from = 0.4 * uniform(generator);
        // A scratch covers 0.3 to 0.9 of the length from a start before 0.4. Where it runs past 1,
        // it simply lasts to the stroke's end.
        s.to = s.from + 0.3 + 0.6 * uniform(generator);
        scratches.push_back(s);
    }
    return scratches;
}

}  // namespace

BrushRecipe brushRecipe(const Record& record) {
    using R = BrushRecipe;
    // Built once per process and shared by every brush record.
    static const std::map<std::string, Setter<R>> keys = {
        {"size", [](R& r, const Record& rec, const Entry& e) { size(rec, e, r.width, r.height); }},
        {"seed", [](R& r, const Record& rec, const Entry& e) { r.seed = seed(rec, e); }},
        {"profile",
         [](R& r, const Record& rec, const Entry& e) {
             if (e.value != "soft" && e.value != "flat") rec.fail(e, "profile is 'soft' or 'flat'");
             // Reached only with one of the two accepted words, since any other value went to fail
             // first.
             r.profile = e.value == "soft" ? R::Soft : R::Flat;
         }},
        {"edge", [](R& r, const Record& rec, const Entry& e) { r.edge = inRange(rec, e, number(rec, e), 0, 32); }},
        {"taper", [](R& r, const Record& rec, const Entry& e) { shares(rec, e, r.taperStart, r.taperEnd); }},
        {"caps", [](R& r, const Record& rec, const Entry& e) { shares(rec, e, r.capStart, r.capEnd); }},
        {"oval", [](R& r, const Record& rec, const Entry& e) { r.oval = count(rec, e, 0, 1) == 1; }},
        {"fray", [](R& r, const Record& rec, const Entry& e) { r.fray = inRange(rec, e, number(rec, e), 0, 0.5); }},
        {"wobble", [](R& r, const Record& rec, const Entry& e) { r.wobble = inRange(rec, e, number(rec, e), 0, 0.8); }},
        {"bristles",
         [](R& r, const Record& rec, const Entry& e) {
             const std::vector<double> v = numbers(rec, e, 2);
             r.bristleLow = inRange(rec, e, v[0], 0, 1);
             // The upper bound of the range is checked against the lower bound just read from the
             // same entry.
             r.bristleHigh = inRange(rec, e, v[1], r.bristleLow, 1);
         }},
        {"bristleRows", [](R& r, const Record& rec, const Entry& e) { r.bristleRows = count(rec, e, 1, 16); }},
        {"dry", [](R& r, const Record& rec, const Entry& e) { r.dry = share(rec, e); }},
        {"streak", [](R& r, const Record& rec, const Entry& e) { r.streak = share(rec, e); }},
        {"gaps", [](R& r, const Record& rec, const Entry& e) { r.gaps = share(rec, e); }},
        {"grain",
         [](R& r, const Record& rec, const Entry& e) {
             const std::vector<double> v = numbers(rec, e, 2);
             r.grain = inRange(rec, e, v[0], 0, 1);
             // The speckle cell width is cast after the range check; a fractional value such as
             // 2.5 truncates to 2.
             r.grainSize = static_cast<int>(inRange(rec, e, v[1], 1, 16));
         }},
        {"mottle", [](R& r, const Record& rec, const Entry& e) { r.mottle = share(rec, e); }},
        {"rim", [](R& r, const Record& rec, const Entry& e) { r.rim = share(rec, e); }},
        {"scratches", [](R& r, const Record& rec, const Entry& e) { r.scratches = count(rec, e, 0, 32); }},
        {"endBoost", [](R& r, const Record& rec, const Entry& e) { r.endBoost = share(rec, e); }},
        {"level", [](R& r, const Record& rec, const Entry& e) { r.level = share(rec, e); }},
    };
    BrushRecipe recipe;
    applyKeys(recipe, record, keys);
    return recipe;
}

TextureRecipe textureRecipe(const Record& record) {
    using R = TextureRecipe;
    static const std::map<std::string, Setter<R>> keys = {
        {"size", [](R& r, const Record& rec, const Entry& e) { size(rec, e, r.width, r.height); }},
        {"seed", [](R& r, const Record& rec, const Entry& e) { r.seed = seed(rec, e); }},
        {"tone", [](R& r, const Record& rec, const Entry& e) { r.tone = colour(rec, e); }},
        {"base", [](R& r, const Record& rec, const Entry& e) { r.base = inRange(rec, e, number(rec, e), 0, 255); }},
        {"noise",
         [](R& r, const Record& rec, const Entry& e) {
             const std::vector<double> v = numbers(rec, e, 2);
             // Whole cell counts are checked before the range, so the noise field tiles across the
             // texture's edges.
             if (v[0] != std::floor(v[0])) rec.fail(e, "noise wants whole cells per tile");
             // Appends rather than overwrites: each noise entry becomes one more octave, in file
             // order.
             r.noise.push_back({static_cast<int>(inRange(rec, e, v[0], 1, 512)), inRange(rec, e, v[1], 0, 255)});
         }},
        {"grain", [](R& r, const Record& rec, const Entry& e) { r.grain = inRange(rec, e, number(rec, e), 0, 255); }},
        {"weave",
         [](R& r, const Record& rec, const Entry& e) {
             const std::vector<double> v = numbers(rec, e, 2);
             // The cast happens before the parity and whole-number test below, which compares the
             // cast count with the parsed value.
             r.weave = static_cast<int>(inRange(rec, e, v[0], 2, 256));
             // Threads alternate over and under, so only an even count meets itself at the tile's edge.
             if (r.weave != v[0] || r.weave % 2 != 0) rec.fail(e, "weave wants an even number of threads");
             r.weaveAmplitude = inRange(rec, e, v[1], 0, 255);
         }},
        {"lines",
         [](R& r, const Record& rec, const Entry& e) {
             const std::vector<double> v = numbers(rec, e, 2);
             r.lines = static_cast<int>(inRange(rec, e, v[0], 1, 512));
             // Whole line counts make the cosine in makeTexture complete its cycles within the
             // tile.
             if (r.lines != v[0]) rec.fail(e, "lines wants a whole number of lines");
             r.linesAmplitude = inRange(rec, e, v[1], 0, 255);
         }},
        {"chains",
         [](R& r, const Record& rec, const Entry& e) {
             const std::vector<double> v = numbers(rec, e, 2);
             r.chains = static_cast<int>(inRange(rec, e, v[0], 1, 64));
             // Whole counts keep chain lines evenly spaced across the tile's wrap.
             if (r.chains != v[0]) rec.fail(e, "chains wants a whole number of lines");
             r.chainsAmplitude = inRange(rec, e, v[1], 0, 255);
         }},
    };
    TextureRecipe recipe;
    applyKeys(recipe, record, keys);
    return recipe;
}

// Rows run across the stroke and columns along it: t is the column's share of the length and
// across is the distance from the centre row. Each pixel's paint is the bristle strength times the
// noise, grain and scratch factors, plus the rim, then scaled by the shape mask and level.
osk::ImageRGBAPtr makeBrush(const BrushRecipe& r) {
    auto brush = std::make_shared<osk::ImageRGBA>(r.width, r.height);
    brush->clear(0xFF000000u);
    // Two dark rows on each side: the renderers use rows 2 .. height - 2 at most.
    const int firstRow = 2, lastRow = r.height - 3;
    // Too short to leave room for any paint inside the dark rows; such an image stays black. The
    // size setting's minimum height of 8 still paints rows 2 to 5.
    if (lastRow <= firstRow) return brush;
    const double centre = (firstRow + lastRow) / 2.0;
    // The extra half row lets the edge rows fall just inside the outline. For height 64, rows
    // 2..61 give centre 31.5 and half 30.
    const double half = (lastRow - firstRow) / 2.0 + 0.5;
    // Enough bristles for every band: with 60 rows and 2 rows per bristle, the count is 59 / 2 + 1
    // = 30, and the last row's index is 29.
    const int bristleCount = (lastRow - firstRow) / r.bristleRows + 1;
    const std::vector<Bristle> bristles = makeBristles(r, bristleCount);
    const std::vector<Scratch> scratches = makeScratches(r, firstRow, lastRow);
    // Each field gets its own seed offset so streaks, blotches, gaps and outline wobble do not
    // line up.
    const osk::TilingNoise along(32, r.seed + 1), blotches(8, r.seed + 2), breaks(16, r.seed + 3),
        outline(8, r.seed + 4);
    // Using width - 1 makes t reach exactly 1 at the last column; the max guards the division for
    // a one-column image.
    const double lastColumn = std::max(r.width - 1, 1);

    for (int y = firstRow; y <= lastRow; ++y) {
        const int index = (y - firstRow) / r.bristleRows;
        const Bristle& bristle = bristles[static_cast<size_t>(index)];
        const double across = std::fabs(y - centre);
        for (int x = 0; x < r.width; ++x) {
            const double t = x / lastColumn;
            // A wet stroke's sides are not ruled: each wanders on its own.
            const double side = y < centre ? 0.0 : 4.0;
            // Wobble only narrows the outline: at wobble 0.3 the half width shrinks by up to 30%,
            // assuming the noise sample stays within [0, 1].
            const double halfWidth = half * outlineWidth(r, t) * (1.0 - r.wobble * outline.at(t * 6.0, side));
            // Pixels outside the outline keep the black from clear().
            if (across >= halfWidth) continue;
            // Soft: for example at half the half width, (1 - 0.25)^1.5 is about 0.65. Flat: full
            // paint once edge rows inside the side.
            double shape = r.profile == BrushRecipe::Soft ? std::pow(1.0 - std::pow(across / halfWidth, 2.0), 1.5)
                                                          : smoothstep(0.0, r.edge, halfWidth - across);
            // Ragged ends: every bristle starts and stops at its own place.
            shape *= smoothstep(bristle.start, bristle.start + 0.02, t) *
                     (1.0 - smoothstep(bristle.end - 0.02, bristle.end, t));
            if (r.taperStart > 0) shape *= smoothstep(0.0, r.taperStart, t);
            if (r.taperEnd > 0) shape *= smoothstep(0.0, r.taperEnd, 1.0 - t);
            // Skips all the paint work where the mask is zero; the pixel stays black.
            if (shape <= 0) continue;

            double paint = bristle.strength;
            // Bristles are offset in the noise field by their index, so neighbouring bands streak
            // differently.
            if (r.streak > 0) paint *= 1.0 - r.streak * along.at(t * 24.0, index * 3.7);
            if (r.mottle > 0) paint *= 1.0 - r.mottle * blotches.at(t * 6.0, y * 2.0 / r.height);
            // Dry strokes break up more as the paint runs out towards the end.
            if (r.gaps > 0)
                paint *= smoothstep(r.gaps * (0.6 + 0.8 * t) - 0.05, r.gaps * (0.6 + 0.8 * t) + 0.05,
                                    breaks.at(t * 12.0, index * 2.3));
            // Speckle cells are grainSize columns by 2 rows. The hash depends only on cell and
            // seed, so the holes do not depend on drawing order.
            if (r.grain > 0 &&
                hashUnit(static_cast<uint32_t>(x / r.grainSize), static_cast<uint32_t>(y / 2), r.seed) < r.grain)
                paint *= 0.15;
            // Overlapping scratches on the same row multiply: two give 0.09 of the paint.
            for (const Scratch& s : scratches)
                if (s.row == y && t >= s.from && t <= s.to) paint *= 0.3;
            // The rim peaks where the side's fade ends, inside the shape.
            if (r.rim > 0) paint += r.rim * std::exp(-std::pow((halfWidth - across - r.edge) / 3.0, 2.0));
            // Adds endBoost at each end and decays fast: at t = 0.04 only about 37% of the boost
            // remains.
            if (r.endBoost > 0) paint *= 1.0 + r.endBoost * (std::exp(-t / 0.04) + std::exp(-(1.0 - t) / 0.04));
            brush->at(x, y) = greyPixel(r.level * paint * shape);
        }
    }
    return brush;
}

// Height starts at base, adds the noise octaves, per-pixel grain, weave ridges, laid lines and
// chain lines, then is rounded and clamped to 0..255. u and v reach at most (width-1)/width, so
// every periodic term with a whole count per tile joins seamlessly at the edges.
osk::ImageRGBAPtr makeTexture(const TextureRecipe& r) {
    auto texture = std::make_shared<osk::ImageRGBA>(r.width, r.height);
    std::vector<osk::TilingNoise> octaves;
    for (size_t i = 0; i < r.noise.size(); ++i)
        octaves.emplace_back(r.noise[i].cells, r.seed + static_cast<uint32_t>(i) * 101u);
    // Red is the low byte and blue bits 16..23, the same layout this function writes pixels in.
    const int toneR = static_cast<int>(r.tone & 0xFF), toneG = static_cast<int>(r.tone >> 8 & 0xFF),
              toneB = static_cast<int>(r.tone >> 16 & 0xFF);
    const double pi = 3.14159265358979323846;

    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const double u = static_cast<double>(x) / r.width, v = static_cast<double>(y) / r.height;
            double h = r.base;
            for (size_t i = 0; i < octaves.size(); ++i)
                h += r.noise[i].amplitude * 2.0 * (octaves[i].at(u * r.noise[i].cells, v * r.noise[i].cells) - 0.5);
            if (r.grain > 0)
                h += r.grain * 2.0 * (hashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), r.seed) - 0.5);
            if (r.weave > 0) {
                // Plain weave: warp and weft take turns on top, each thread a rounded ridge.
                const double wu = u * r.weave, wv = v * r.weave;
                const int i = static_cast<int>(wu), j = static_cast<int>(wv);
                // Checkerboard cells alternate between a ridge across u and one across v. Since
                // weave is even, the parity at the right edge matches column 0.
                const double ridge = (i + j) % 2 == 0 ? std::sin(pi * (wu - i)) : std::sin(pi * (wv - j));
                // Subtracting 0.5 keeps the ridge roughly centred on the mean height.
                h += r.weaveAmplitude * (ridge - 0.5);
            }
            if (r.lines > 0) h += r.linesAmplitude * 0.5 * std::cos(2.0 * pi * v * r.lines);
            if (r.chains > 0) {
                // d is the distance in pixels to the nearest chain line. With width 256 and 8
                // chains (32 px apart), x = 33 gives d = 1 and exp(-0.5), about 0.61, of the
                // amplitude.
                const double d = std::fabs(u * r.chains - std::round(u * r.chains)) * r.width / r.chains;
                h += r.chainsAmplitude * std::exp(-d * d / 2.0);
            }
            const int b = std::clamp(osk::roundToInt(h), 0, 255);
            // Tints relative to blue: tone bytes 240, 230, 220 and height 160 give red 180, green
            // 170 and blue 160, so the tone shows at every height while blue carries the relief.
            const uint32_t red = static_cast<uint32_t>(std::clamp(b + toneR - toneB, 0, 255));
            const uint32_t green = static_cast<uint32_t>(std::clamp(b + toneG - toneB, 0, 255));
            texture->at(x, y) = 0xFF000000u | static_cast<uint32_t>(b) << 16 | green << 8 | red;
        }
    }
    return texture;
}

}  // namespace corvina_template

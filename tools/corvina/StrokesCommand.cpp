// corvina strokes --photo PHOTO --out SHEET.png: a contact sheet of strokes.
#include "StrokesCommand.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Command.h"
#include "TinyFont.h"
#include "algo/PointsSequence.h"
#include "algo/Random.h"
#include "image/FeatureExtraction.h"
#include "image/OskaImageIO.h"
#include "objects/StockBitmaps.h"
#include "objects/proceduralBitmaps.h"
#include "objects/style.h"
#include "rendering/BitmapBrushNewRenderer.h"
#include "rendering/BitmapBrushStrokeRenderer.h"
#include "rendering/BristleBrushStrokeRenderer.h"
#include "rendering/PaintEngine.h"
#include "rendering/StrokeRenderer.h"
#include "rendering/StrokeData.h"

namespace corvina {

namespace {

namespace fs = std::filesystem;
using osk::Point;
using osk::PointsSequence;
using osk::Rect;
using osk::StyleFlag;

// ---------------------------------------------------------------------------
// What the cells show

using Algorithm = osk::StrokeRenderer::Algorithm;

// One cell of the sheet: the label drawn above its picture, the description written to the
// captions, the change made to baseStyle, and how its strokes are drawn. The defaults (bitmap
// stroke renderer, Bezier curve, full pressure, laid strokes) are what the shorter initialisers in
// cellSpecs leave out.
struct CellSpec {
    std::string label;
    std::string description;
    // Run on a fresh baseStyle by cellStyle; a no-op keeps the base style as it is.
    std::function<void(osk::Style&)> adjust;
    Algorithm algorithm = Algorithm::BitmapStroke;
    osk::CurveType curveType = osk::CurveType::Bezier;
    float pressure = 1.0f;
    // Painted by the paint engine: one automatic burst at the centre, the
    // strokes following the crop's direction field, instead of laid strokes.
    bool automatic = false;
};

// A style like the shipped bitmap styles: soft round brush, paper grain,
// gradient colour and a little colour variation.
osk::Style baseStyle() {
    osk::Style style;
    osk::BasicSettings& basic = style.settings.basic;
    basic.brushes = {osk::softRoundBrushUID()};
    basic.textureUID = osk::paperGrainTextureUID();
    basic.renderWidth = 12.0;
    basic.lineLength = 59;
    basic.alpha = 255;
    // Every cell starts with textured and gradient on and relief off; the cell adjusters only
    // change these from here.
    style.setFlag(StyleFlag::TexturedBrushes, true);
    style.setFlag(StyleFlag::GradientBrushes, true);
    style.setFlag(StyleFlag::Brushes3D, false);
    return style;
}

// Sets all three brush-effect flags together, so a cell states each one instead of inheriting the
// base style's value.
void setFlags(osk::Style& style, bool textured, bool gradient, bool relief) {
    style.setFlag(StyleFlag::TexturedBrushes, textured);
    style.setFlag(StyleFlag::GradientBrushes, gradient);
    style.setFlag(StyleFlag::Brushes3D, relief);
}

// Relief values for the two cells that turn Brushes3D on; without that flag these settings are not
// used by those cells.
void strongRelief(osk::Style& style) {
    style.settings.settings3D.elevation = 40.0;
    style.settings.settings3D.width45 = 2;
    style.settings.settings3D.softness = 3;
}

// Bristle threads as the shipped bristle styles draw them.
std::function<void(osk::Style&)> bristle(osk::BristleBrush::Type type) {
    // The type is captured by value, so the adjuster can be stored in a CellSpec and run later.
    // Texture and relief go off and gradient on, replacing the base style's flags.
    return [type](osk::Style& style) {
        style.setBrushMode(osk::BrushMode::Bristle);
        style.setBristleBrush(type);
        setFlags(style, false, true, false);
        style.settings.basic.renderWidth = 14.0;
        style.settings.basic.penWidth = 8.0;
        style.settings.basic.noise = 60.0;
    };
}

// Pen and ink: black ink where the photo is dark, white paper where it is light.
std::function<void(osk::Style&)> penAndInk(osk::BristleBrush::Type type, bool straight, double penWidth,
                                           double noise, unsigned char ramp) {
    return [=](osk::Style& style) {
        // Starts from the bristle setup and then overrides gradient, width, pen width and noise;
        // the later assignments win because they run after.
        bristle(type)(style);
        style.setFlag(StyleFlag::PenAndInk, true);
        style.setFlag(StyleFlag::GradientBrushes, false);
        style.settings.basic.renderWidth = 10.0;
        style.settings.basic.penWidth = penWidth;
        style.settings.basic.noise = noise;
        style.settings.penAndInkStraightLines = straight;
        style.settings.intensityRamp = ramp;
        style.settings.color.foreColor = 0xFFFFFFFFu;
        style.settings.color.backColor = 0xFF000000u;
    };
}

// Hue, saturation and lightness variation are raised the same way for each mode, so the three
// blend-mode cells differ only by the mode.
std::function<void(osk::Style&)> strongVariation(osk::BlendMode::Type mode) {
    return [mode](osk::Style& style) {
        style.setBlendMode(mode);
        style.settings.color.hueVar = 40;
        style.settings.color.satVar = 60;
        style.settings.color.lightVar = 60;
    };
}

// Cells in sheet order: a cell's number on the sheet and in the captions is its index plus one,
// and cellSeed takes the index, so inserting a cell renumbers and reseeds every later one. The 30
// entries fill five rows of six.
std::vector<CellSpec> cellSpecs() {
    using osk::BristleBrush;
    using osk::BlendMode;
    // Shared no-op adjuster for cells that paint the base style unchanged.
    const auto nothing = [](osk::Style&) {};
    const auto newRenderer = Algorithm::BitmapNew;
    const auto spline = osk::CurveType::Spline;
    return {
        {"DEFAULT", "bitmap renderer, soft round brush, width 12, length 59, gradient colour, paper texture",
         nothing},
        {"PLAIN", "bitmap renderer, one flat colour per stroke, no texture, no relief",
         [](osk::Style& s) { setFlags(s, false, false, false); }},
        {"GRADIENT", "bitmap renderer, gradient from the start colour to the end colour, no texture",
         [](osk::Style& s) { setFlags(s, false, true, false); }},
        {"TEXTURED", "bitmap renderer, flat colour embossed with the paper grain",
         [](osk::Style& s) { setFlags(s, true, false, false); }},
        {"3-D", "bitmap renderer, flat colour with 3-D relief (elevation 40, width45 2, softness 3)",
         [](osk::Style& s) {
             setFlags(s, false, false, true);
             strongRelief(s);
         }},
        {"TEXTURED + 3-D", "bitmap renderer, gradient colour, paper grain and 3-D relief",
         [](osk::Style& s) {
             setFlags(s, true, true, true);
             strongRelief(s);
         }},
        {"BRISTLY BRUSH", "bitmap renderer with the bristly flat brush, gradient colour, paper texture",
         [](osk::Style& s) { s.settings.basic.brushes = {osk::bristleFlatBrushUID()}; }},
        {"STRAIGHT STROKES", "bitmap renderer with the straight-strokes flag",
         [](osk::Style& s) { s.setFlag(StyleFlag::StraightStrokes, true); }},
        {"NORMAL BLEND", "blend mode \"Normal\"; colour variation raised to hue 40, saturation 60, lightness 60",
         strongVariation(BlendMode::Normal)},
        {"COLOR ONLY", "blend mode \"Color Only\"; colour variation raised to hue 40, saturation 60, lightness 60",
         strongVariation(BlendMode::ColorOnly)},
        {"BRIGHTNESS ONLY",
         "blend mode \"Brightness Only\"; colour variation raised to hue 40, saturation 60, lightness 60",
         strongVariation(BlendMode::BrightnessOnly)},
        {"SECOND GEN", "second-generation renderer on free-hand curves, gradient colour, paper texture", nothing,
         newRenderer, spline},
        {"SECOND GEN FLAT", "second-generation renderer on free-hand curves, flat colour, no texture",
         [](osk::Style& s) { setFlags(s, false, false, false); }, newRenderer, spline},
        {"POMPOM", "bristle \"Pompom\", width 14, pen width 8, noise 60, gradient colour",
         bristle(BristleBrush::Pompom)},
        {"LARGE THREADS", "bristle \"LargeThreads\", width 14, pen width 8, noise 60, gradient colour",
         bristle(BristleBrush::LargeThreads)},
        {"SHORT THREADS", "bristle \"ShortThreads\", width 14, pen width 8, noise 60, gradient colour",
         bristle(BristleBrush::ShortThreads)},
        {"DOTS", "bristle \"Dots\", width 14, pen width 8, noise 60, gradient colour", bristle(BristleBrush::Dots)},
        {"DOTTED LINE", "bristle \"DottedLine\", width 14, pen width 8, noise 60, gradient colour",
         bristle(BristleBrush::DottedLine)},
        {"PEN AND INK", "pen and ink, long threads, width 10, pen width 6, noise 70, ramp 180, black on white",
         penAndInk(BristleBrush::LargeThreads, false, 6.0, 70.0, 180)},
        {"INK STRAIGHT", "pen and ink, straight long threads, pen width 8, noise 90, ramp 192, black on white",
         penAndInk(BristleBrush::LargeThreads, true, 8.0, 90.0, 192)},
        {"INK DOTS", "pen and ink, dots, pen width 10, noise 60, ramp 200, black on white",
         penAndInk(BristleBrush::Dots, false, 10.0, 60.0, 200)},
        {"WIDTH 4", "the default style with width 4", [](osk::Style& s) { s.settings.basic.renderWidth = 4.0; }},
        {"WIDTH 30", "the default style with width 30", [](osk::Style& s) { s.settings.basic.renderWidth = 30.0; }},
        {"LENGTH 20", "the default style with length 20", [](osk::Style& s) { s.settings.basic.lineLength = 20; }},
        {"LENGTH 120", "the default style with length 120 (shortened where the crop is smaller)",
         [](osk::Style& s) { s.settings.basic.lineLength = 120; }},
        {"PRESSURE 0.25", "the default style at pressure 0.25 (thinner and fainter)", nothing,
         Algorithm::BitmapStroke, osk::CurveType::Bezier, 0.25f},
        {"PRESSURE 0.5", "the default style at pressure 0.5", nothing, Algorithm::BitmapStroke,
         osk::CurveType::Bezier, 0.5f},
        {"ALPHA 128", "the default style with alpha 128", [](osk::Style& s) { s.settings.basic.alpha = 128; }},
        {"AUTO PAINT", "the paint engine: one automatic burst at the centre with the default style, strokes "
                       "following the direction field",
         nothing, Algorithm::BitmapStroke, osk::CurveType::Bezier, 1.0f, true},
        {"AUTO BRISTLE", "the paint engine: one automatic burst at the centre with long bristle threads",
         bristle(BristleBrush::LargeThreads), Algorithm::BitmapStroke, osk::CurveType::Bezier, 1.0f, true},
    };
}

// ---------------------------------------------------------------------------
// Stroke geometry and colours

// Four control points of a cubic Bezier, in crop coordinates.
struct StrokeShape {
    // p[0] and p[3] are the ends; p[1] and p[2] pull the curve between them.
    Point<double> p[4];

    // Cubic Bernstein form: t = 0 gives p[0], t = 1 gives p[3], and t = 0.5 gives (p0 + 3 p1 + 3
    // p2 + p3) / 8.
    Point<double> at(double t) const {
        const double u = 1.0 - t;
        const double a = u * u * u, b = 3.0 * u * u * t, c = 3.0 * u * t * t, d = t * t * t;
        return Point<double>(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
                             a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y);
    }
};

// Nearest whole pixel, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Point<int> roundPoint(const Point<double>& p) {
    return Point<int>(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
}

// Lays gently bent strokes of a given length at random places and angles, all
// inside the crop with a margin that keeps the widest stroke clear of the
// edges. Strokes that do not fit are shortened.
class StrokeLayout {
public:
    // Only this engine drives placement, so a layout's strokes depend on the seed and the crop
    // size alone.
    StrokeLayout(uint32_t seed, int width, int height) : width(width), height(height) {
        random.engine().seed(seed);
    }

    // False when not even a short stroke fits.
    bool next(double length, double margin, StrokeShape& shape) {
        // In small crops the margin gives way: wide strokes then run close to
        // the edges, which the renderers clip.
        margin = std::min(margin, std::max(4.0, std::min(width, height) / 2.0 - 6.0));
        // Inclusive pixel bounds: a width of 300 with margin 18 gives left 18 and right 281.
        const double left = margin, right = width - 1 - margin;
        const double top = margin, bottom = height - 1 - margin;
        // Caps the length at 90% of the shorter free span: spans 263 and 163 cap it at 146.7, so
        // 59 and 120 pass unchanged, while a 40 x 40 crop (margin cut to 14, span 11) caps any
        // length at 9.9.
        length = std::min(length, 0.9 * std::min(right - left, bottom - top));
        for (int attempt = 0; attempt < 48; ++attempt) {
            // Every eighth attempt shortens the stroke by a fifth, five times over 48 attempts, so
            // the last tries use about a third of the starting length (0.8^5 ≈ 0.33).
            if (attempt > 0 && attempt % 8 == 0) length *= 0.8;
            const double cx = left + random() * (right - left);
            const double cy = top + random() * (bottom - top);
            const double angle = 2.0 * M_PI * random();
            // Both inner control points move the same distance sideways, up to a quarter of the
            // length either way, giving one symmetric arc.
            const double bend = (random() - 0.5) * 0.5 * length;
            // The four draws above come before this test, so a skipped attempt still advances the
            // generator by the same amount. Spans under 4 make all 48 attempts fail and next
            // returns false.
            if (right - left < 4.0 || bottom - top < 4.0 || length < 4.0) continue;
            // u runs along the stroke and n is u turned a quarter, so along(a, b) lies a units
            // along the stroke and b across it from the centre.
            const Point<double> u(std::cos(angle), std::sin(angle));
            const Point<double> n(-u.y, u.x);
            const Point<double> c(cx, cy);
            const auto along = [&](double a, double b) {
                return Point<double>(c.x + u.x * a + n.x * b, c.y + u.y * a + n.y * b);
            };
            shape.p[0] = along(-length / 2, 0.0);
            shape.p[1] = along(-length / 6, bend);
            shape.p[2] = along(length / 6, bend);
            shape.p[3] = along(length / 2, 0.0);
            // Only the control points are tested: a cubic Bezier stays inside the convex hull of
            // its control points, so when they lie inside the rectangle the whole curve does.
            if (std::all_of(std::begin(shape.p), std::end(shape.p), [&](const Point<double>& p) {
                    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
                }))
                return true;
        }
        return false;
    }

private:
    osk::RandomFP<double> random;
    int width;
    int height;
};

// Mean colours of the crop under the first and the second half of the stroke.
osk::StrokeData sampleColors(const osk::ImageRGBA& crop, const StrokeShape& shape, float pressure) {
    // 24 points at t = i / 23; points 0 to 11 feed the start colour and 12 to 23 the end colour,
    // so each half always has 12 samples and the divisions below never see zero.
    constexpr int samples = 24;
    unsigned sums[2][3] = {};
    int counts[2] = {};
    for (int i = 0; i < samples; ++i) {
        const Point<int> p = roundPoint(shape.at(static_cast<double>(i) / (samples - 1)));
        // Clamped so that a curve point outside the crop reads the nearest edge pixel instead.
        const int x = std::clamp(p.x, 0, static_cast<int>(crop.width) - 1);
        const int y = std::clamp(p.y, 0, static_cast<int>(crop.height) - 1);
        const uint32_t word = crop.at(x, y);
        const int half = i < samples / 2 ? 0 : 1;
        // Bits 16-23 of the word end up in c2, 8-15 in c1 and 0-7 in c0; alpha is ignored, and the
        // mean truncates, so samples 10 and 11 give 10.
        sums[half][0] += (word >> 16) & 0xFF;
        sums[half][1] += (word >> 8) & 0xFF;
        sums[half][2] += word & 0xFF;
        ++counts[half];
    }
    const auto mean = [&](int half) {
        osk::StrokeColor color;
        color.c2 = static_cast<unsigned char>(sums[half][0] / counts[half]);
        color.c1 = static_cast<unsigned char>(sums[half][1] / counts[half]);
        color.c0 = static_cast<unsigned char>(sums[half][2] / counts[half]);
        return color;
    };
    osk::StrokeData data;
    data.startColor = mean(0);
    data.endColor = mean(1);
    data.pressure = pressure;
    data.halfPressure = pressure * 0.5f;
    return data;
}

// The curve a renderer receives: the four control points, or for free-hand
// curves a polyline through the Bezier.
std::shared_ptr<PointsSequence<int>> strokeCurve(const StrokeShape& shape, osk::CurveType type) {
    // A new sequence for each stroke, handed to the renderer as a shared pointer.
    auto curve = std::make_shared<PointsSequence<int>>();
    if (type == osk::CurveType::Bezier) {
        for (const Point<double>& p : shape.p) curve->add(roundPoint(p));
    } else {
        // Free-hand curves get nine points on the Bezier at t = 0, 1/8, ..., 1, the first and last
        // being the end control points.
        constexpr int points = 9;
        for (int i = 0; i < points; ++i) curve->add(roundPoint(shape.at(static_cast<double>(i) / (points - 1))));
    }
    return curve;
}

// A non-zero seed for each cell's renderers (zero would mean "from the clock").
uint32_t cellSeed(uint32_t seed, int cell) {
    // The seed moves up eight bits and the cell index fills the low byte, so seed 5 with cell 3
    // gives 0x503 before mixing and indices below 256 never collide for one seed. The shifts and
    // multiplications then spread every input bit across the 64-bit word.
    uint64_t z = (static_cast<uint64_t>(seed) << 8 | static_cast<uint64_t>(cell)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The two halves are xor-ed into 32 bits, and a zero result becomes 1.
    const uint32_t folded = static_cast<uint32_t>(z ^ (z >> 32));
    return folded == 0 ? 1u : folded;
}

// tried counts strokes handed to a renderer and painted those that changed pixels; laid strokes
// that found no place count in neither.
struct CellResult {
    osk::ImageRGBA picture;
    int painted = 0;
    int tried = 0;
};

// Colour variation, brush choice and thread jitter draw from the seed instead
// of the clock, so that a seed always paints the same cell.
void seedRenderers(osk::StrokeRenderer& renderer, uint32_t seed) {
    // All three renderers the dispatch can choose get the seed, whichever one the cell uses.
    renderer.bitmapStroke->setRandomSeed(seed);
    renderer.bitmapNew->setRandomSeed(seed);
    renderer.bristle->setVariationSeed(seed);
}

// The style a cell paints with.
osk::Style cellStyle(const CellSpec& spec) {
    // A fresh base style on each call, so one cell's adjustments never leak into the next.
    osk::Style style = baseStyle();
    spec.adjust(style);
    return style;
}

// Strokes laid by StrokeLayout, each handed to the stroke renderer dispatch.
CellResult paintLaidStrokes(const CellSpec& spec, const osk::ImageRGBA& crop, uint32_t seed, uint32_t rendererSeed,
                            const std::shared_ptr<osk::StockBitmaps>& brushes,
                            const std::shared_ptr<osk::StockBitmaps>& textures) {
    const osk::Style style = cellStyle(spec);
    const bool ink = style.penAndInkEnabled();
    // Pen-and-ink strokes are laid at least 3 wide and 15 long. The margin keeps the stroke's
    // width, rounded up, plus 6 pixels clear of the edge: width 12 gives 18, width 30 gives 36.
    const double width = ink ? std::max(style.settings.basic.renderWidth, 3.0) : style.settings.basic.renderWidth;
    const double length = ink ? std::max(style.settings.basic.lineLength, 15) : style.settings.basic.lineLength;
    const double margin = std::ceil(width) + 6.0;

    CellResult result;
    // Strokes land on the faded copy while their colours are sampled from the unfaded crop.
    result.picture = strokeSheetCanvas(crop);
    const osk::ApplySettings settings;
    osk::StrokeRenderer renderer(brushes, textures, crop, result.picture, settings, false);
    seedRenderers(renderer, rendererSeed);

    // Every cell lays its strokes from the same seed, so the cells differ only
    // by what they show.
    StrokeLayout layout(seed, static_cast<int>(crop.width), static_cast<int>(crop.height));
    for (int i = 0; i < kStrokesPerCell; ++i) {
        StrokeShape shape;
        // A stroke that finds no place is skipped uncounted, so tried can fall below
        // kStrokesPerCell in small crops.
        if (!layout.next(length, margin, shape)) continue;
        ++result.tried;
        const osk::StrokeData data = sampleColors(crop, shape, spec.pressure);
        const Rect<int> changed =
            renderer.draw(data, strokeCurve(shape, spec.curveType), style, spec.curveType, spec.algorithm);
        // An invalid changed rectangle means the renderer touched no pixel for this stroke.
        if (changed.isValid()) ++result.painted;
    }
    return result;
}

// One automatic burst of the paint engine at the centre of the crop. The
// engine places its strokes from its own fixed seed; the sheet's seed only
// varies their colours and threads.
CellResult paintAutomatic(const CellSpec& spec, const osk::ImageRGBA& crop, const osk::ImageRGBA& featureMap,
                          uint32_t rendererSeed, const std::shared_ptr<osk::StockBitmaps>& brushes,
                          const std::shared_ptr<osk::StockBitmaps>& textures) {
    const osk::Style style = cellStyle(spec);
    CellResult result;
    result.picture = strokeSheetCanvas(crop);
    const osk::ApplySettings settings;
    Rect<int> changed(Rect<int>::Empty);
    osk::PaintEngine engine(brushes, textures, crop, result.picture, featureMap, changed, settings, false);
    seedRenderers(engine.renderer, rendererSeed);
    // The listener is the only way this function learns how many strokes the burst produced: each
    // one counts as tried and, when it changed pixels, as painted.
    engine.strokeListener = [&result](const osk::PaintedStroke& stroke) {
        ++result.tried;
        if (stroke.changed.isValid()) ++result.painted;
    };
    // The burst starts at the crop's centre: a 240 x 180 crop gives (120, 90).
    engine.autoPaint(style, Point<int>(static_cast<int>(crop.width) / 2, static_cast<int>(crop.height) / 2),
                     spec.pressure);
    return result;
}

// ---------------------------------------------------------------------------
// Sheet layout

constexpr int kMargin = 8;
constexpr int kLabelGap = 3;  // between a label and its picture
constexpr int kColumns = 6;
constexpr uint32_t kBackground = 0xFF262626u;
constexpr uint32_t kLabelColor = 0xFFF0F0F0u;
constexpr uint32_t kWarningColor = 0xFF4040FFu;  // red: the cell painted nothing

// Sheet labels and caption lines share this numbering, for example "7 BRISTLY BRUSH".
std::string numberedLabel(int number, const std::string& label) { return std::to_string(number) + " " + label; }

}  // namespace

// Blends each channel 2 : 3 with white and rounds: 0 becomes (0 + 765 + 2) / 5 = 153, 100 becomes
// 193 and 255 stays 255. Alpha is forced opaque, so strokes stand out against a pale copy of the
// photo.
osk::ImageRGBA strokeSheetCanvas(const osk::ImageRGBA& crop) {
    osk::ImageRGBA canvas(crop);
    const auto fade = [](uint32_t channel) { return (channel * 2 + 255u * 3 + 2) / 5; };
    for (size_t i = 0; i < canvas.pixelCount(); ++i) {
        const uint32_t word = canvas.pixels[i];
        canvas.pixels[i] = 0xFF000000u | fade((word >> 16) & 0xFF) << 16 | fade((word >> 8) & 0xFF) << 8 |
                           fade(word & 0xFF);
    }
    return canvas;
}

// Throws instead of returning an empty sheet; runStrokes checks the same size first so the command
// can report it as a message.
StrokeSheet paintStrokeSheet(const osk::ImageRGBA& photo, uint32_t seed) {
    if (!photo.isValid() || static_cast<int>(photo.width) < kMinSheetPhotoSide ||
        static_cast<int>(photo.height) < kMinSheetPhotoSide)
        throw std::runtime_error("the photo is too small for a stroke sheet (" + std::to_string(photo.width) + " x " +
                                 std::to_string(photo.height) + " pixels; at least " +
                                 std::to_string(kMinSheetPhotoSide) + " x " + std::to_string(kMinSheetPhotoSide) +
                                 " needed)");

    StrokeSheet sheet;
    sheet.seed = seed;
    sheet.columns = kColumns;
    // Cells take the photo's size up to kMaxCellWidth x kMaxCellHeight, cut from the centre: a
    // 1000-pixel-wide photo with a 240-pixel cell starts the crop at column 380.
    const int cellWidth = std::min(static_cast<int>(photo.width), kMaxCellWidth);
    const int cellHeight = std::min(static_cast<int>(photo.height), kMaxCellHeight);
    const int cropLeft = (static_cast<int>(photo.width) - cellWidth) / 2;
    const int cropBottom = (static_cast<int>(photo.height) - cellHeight) / 2;
    // Inclusive rectangle: the far edges are the start plus the size minus one.
    sheet.crop = Rect<int>(cropLeft, cropBottom, cropLeft + cellWidth - 1, cropBottom + cellHeight - 1);
    const osk::ImageRGBA crop(photo, sheet.crop);

    const std::vector<CellSpec> specs = cellSpecs();
    const int count = static_cast<int>(specs.size());
    // Rounds up: 30 cells in rows of 6 make 5 rows, and a 31st cell would open a sixth.
    const int rows = (count + kColumns - 1) / kColumns;

    // Labels at twice the font size when every one fits above its picture.
    int widestLabel = 0;
    for (int i = 0; i < count; ++i)
        widestLabel = std::max(widestLabel, textWidth(numberedLabel(i + 1, specs[i].label), 1));
    // Measured at scale 1 and doubled: a widest label of 100 pixels in a 240-pixel cell gives
    // scale 2, one of 130 gives scale 1.
    const int labelScale = 2 * widestLabel <= cellWidth ? 2 : 1;
    // A column widens past the cell when labels are wider, so a label never runs into the next
    // column.
    const int columnWidth = std::max(cellWidth, widestLabel * labelScale);
    const int labelHeight = textHeight(labelScale) + kLabelGap;
    const int rowHeight = labelHeight + cellHeight + kMargin;
    const std::string title = "CORVINA STROKES  SEED " + std::to_string(seed);
    const int titleHeight = textHeight(labelScale) + kMargin;

    // Each column adds its width and a margin after it, plus one leading margin: 240-pixel columns
    // give 8 + 6 × 248 = 1496.
    const int sheetWidth = kMargin + kColumns * (columnWidth + kMargin);
    const int sheetHeight = kMargin + titleHeight + rows * rowHeight;
    sheet.image.setSize(sheetWidth, sheetHeight);
    sheet.image.clear(kBackground);
    drawText(sheet.image, kMargin, kMargin, title, kLabelColor, labelScale);

    // The direction field the engine's automatic strokes follow.
    osk::ImageRGBA featureMap;
    // Computed once from the crop and shared by both AUTO cells.
    osk::extractFeatures(crop, featureMap, [](int) { return true; });

    // One set of procedural brushes and textures serves every cell.
    const auto brushes = osk::makeProceduralBrushes();
    const auto textures = osk::makeProceduralTextures();
    for (int i = 0; i < count; ++i) {
        const CellSpec& spec = specs[i];
        // Each cell gets its own renderer seed, while every laid-stroke cell places its strokes
        // from the sheet seed.
        const uint32_t rendererSeed = cellSeed(seed, i);
        const CellResult painted = spec.automatic
                                       ? paintAutomatic(spec, crop, featureMap, rendererSeed, brushes, textures)
                                       : paintLaidStrokes(spec, crop, seed, rendererSeed, brushes, textures);

        // Column from the index modulo 6, row from the quotient: index 7 sits in column 1 of row
        // 1, both counted from zero.
        const int left = kMargin + (i % kColumns) * (columnWidth + kMargin);
        const int labelTop = kMargin + titleHeight + (i / kColumns) * rowHeight;
        const int pictureTop = labelTop + labelHeight;
        // drawText is given top-down positions, but the picture is placed and recorded by this
        // row, the sheet height less the picture's top offset and height: sheetHeight 900,
        // pictureTop 60 and cellHeight 180 give 660.
        const int pictureBottomRow = sheetHeight - pictureTop - cellHeight;
        sheet.image.draw(painted.picture, Point<int>(left, pictureBottomRow));

        StrokeSheetCell cell;
        cell.number = i + 1;
        cell.label = spec.label;
        cell.description = spec.description;
        cell.picture = Rect<int>(left, pictureBottomRow, left + cellWidth - 1, pictureBottomRow + cellHeight - 1);
        cell.strokesPainted = painted.painted;
        cell.strokesTried = painted.tried;
        // The label takes the warning colour when the cell painted no stroke, matching the NOTHING
        // PAINTED mark in the captions and the warning runStrokes prints.
        drawText(sheet.image, left, labelTop, numberedLabel(cell.number, cell.label),
                 cell.strokesPainted > 0 ? kLabelColor : kWarningColor, labelScale);
        sheet.cells.push_back(cell);
    }
    return sheet;
}

// Plain-text companion of the sheet: a header with the seed and crop size, then one line for each
// cell under its row heading.
std::string strokeSheetCaptions(const StrokeSheet& sheet, const std::string& photoName) {
    std::ostringstream text;
    // Sizes from the inclusive crop rectangle, hence the + 1.
    const int cropWidth = sheet.crop.right() - sheet.crop.left() + 1;
    const int cropHeight = sheet.crop.bottom() - sheet.crop.top() + 1;
    text << "Stroke sheet of " << photoName << "\n"
         << "Seed " << sheet.seed << " (corvina strokes --seed " << sheet.seed << " paints the same sheet)\n"
         << "Every cell paints over the same " << cropWidth << " x " << cropHeight
         << " crop of the photo (its centre, faded towards white so that the strokes show). Most cells lay up to "
         << kStrokesPerCell << " strokes at the same places, with colours sampled from the photo under each "
         << "stroke; the AUTO cells let the paint engine place one automatic burst along the direction field.\n"
         << "Cells run left to right, " << sheet.columns << " to a row.\n\n";
    for (const StrokeSheetCell& cell : sheet.cells) {
        // A row heading before the first cell of each row: cells 1, 7, 13 and so on with six
        // columns.
        if ((cell.number - 1) % sheet.columns == 0)
            text << "Row " << (cell.number - 1) / sheet.columns + 1 << "\n";
        std::string label = cell.label;
        // Labels are padded to 17 characters so descriptions line up; a longer label stays whole
        // and pushes its description right.
        label.resize(std::max<std::size_t>(label.size(), 17), ' ');
        // One-digit numbers get an extra space so numbers up to 99 end in the same column.
        text << (cell.number < 10 ? "   " : "  ") << cell.number << "  " << label << "  " << cell.description
             << "; " << cell.strokesPainted << " of " << cell.strokesTried << " strokes painted"
             << (cell.strokesPainted == 0 ? " (NOTHING PAINTED)" : "") << "\n";
    }
    return text.str();
}

namespace {

// ---------------------------------------------------------------------------
// The command

const char* const kUsage =
    "Usage: corvina strokes --photo PHOTO --out SHEET.png [--seed N]\n"
    "\n"
    "Paints a contact sheet of strokes: one labelled cell per renderer and\n"
    "setting (bitmap brush plain, gradient, textured, 3-D; the three blend modes;\n"
    "the second-generation renderer; the five bristle types; pen and ink;\n"
    "straight strokes; several widths, lengths, pressures; automatic painting\n"
    "along the direction field), each a handful of strokes painted over the same\n"
    "crop of PHOTO (faded, so that the strokes show) with colours sampled from it.\n"
    "A caption file SHEET.txt next to the picture lists the cells.\n"
    "\n"
    "Options:\n"
    "  --photo PHOTO   the photo to paint over (required)\n"
    "  -o, --out FILE  the sheet, a .png file (required); the captions go to\n"
    "                  the same name ending in .txt\n"
    "  --seed N        places and varies the strokes from N (0 to 4294967295);\n"
    "                  the same photo and seed give the same sheet. Without it\n"
    "                  a seed is drawn and reported.\n"
    "  -h, --help      show this help\n";

// hasSeed keeps an explicit --seed 0 apart from no seed at all.
struct Options {
    std::string photo;
    std::string out;
    bool hasSeed = false;
    uint32_t seed = 0;
};

// Digits only, at most ten, so stoull cannot overflow; the range test then rejects ten-digit
// values above 4294967295, such as 9999999999. Signs, spaces and empty text fail the digit test.
uint32_t parseSeed(const std::string& text) {
    const bool digits =
        !text.empty() && text.size() <= 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const unsigned long long value = digits ? std::stoull(text) : 0;
    if (!digits || value > 0xFFFFFFFFull)
        throw UsageError("--seed wants a whole number from 0 to 4294967295, not '" + text + "'");
    return static_cast<uint32_t>(value);
}

// Case-insensitive, so SHEET.PNG passes. std::filesystem gives a name that starts with a dot, such
// as .png alone, no extension, so it fails.
bool endsWithPng(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

// Every argument must be a known option, and a bare word is taken for a misplaced photo. The seed
// is parsed as soon as it is read, so a malformed seed is reported before a missing --photo or
// --out.
Options parseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string seed;
        if (readOption(args, i, "--photo", options.photo) || readOption(args, i, "--out", options.out, "-o"))
            continue;
        else if (readOption(args, i, "--seed", seed)) {
            options.seed = parseSeed(seed);
            options.hasSeed = true;
        } else if (!arg.empty() && arg[0] == '-')
            throw UsageError("unknown option '" + arg + "'");
        else
            throw UsageError("unexpected argument '" + arg + "' (the photo goes after --photo)");
    }
    // The required options and the .png ending are checked after the loop, once all arguments have
    // been seen.
    if (options.photo.empty()) throw UsageError("--photo PHOTO is required");
    if (options.out.empty()) throw UsageError("--out SHEET.png is required");
    if (!endsWithPng(options.out)) throw UsageError("--out wants a file name ending in .png, not '" + options.out + "'");
    return options;
}

// Checks the paths and the photo, paints the sheet, writes the picture and then the captions, and
// reports. Any failure returns Failure with a message on the error stream; only full success
// prints the two paths on standard output.
int runStrokes(const std::vector<std::string>& args, Console& console) {
    const Options options = parseOptions(args);
    const char* const prefix = "corvina strokes: ";

    std::error_code ec;
    // With an error code the check does not throw; a path that does not exist is simply not a
    // folder.
    if (fs::is_directory(options.out, ec)) {
        console.err << prefix << "'" << options.out << "' is a folder; --out wants a .png file name\n";
        return Failure;
    }
    // Same folder and stem as the picture: out/sheet.png gives out/sheet.txt.
    const std::string captionPath = fs::path(options.out).replace_extension(".txt").string();
    // Refuses to overwrite the photo through either output. The error-code overload returns false
    // instead of throwing when a target does not exist yet, the usual case.
    for (const std::string& target : {options.out, captionPath})
        if (fs::equivalent(options.photo, target, ec)) {
            console.err << prefix << "'" << target << "' is the photo itself; choose another --out\n";
            return Failure;
        }
    osk::ImageRGBA photo;
    if (!loadPhoto("strokes", options.photo, console, photo)) return Failure;
    // Checked here as well so that a small photo gets a message naming the file instead of the
    // exception paintStrokeSheet would throw.
    if (static_cast<int>(photo.width) < kMinSheetPhotoSide || static_cast<int>(photo.height) < kMinSheetPhotoSide) {
        console.err << prefix << "'" << options.photo << "' is " << photo.width << " x " << photo.height
                    << " pixels; a stroke sheet needs at least " << kMinSheetPhotoSide << " x " << kMinSheetPhotoSide
                    << "\n";
        return Failure;
    }

    // An unseeded run draws a seed and reports it at the end, so that sheet can be painted again.
    const uint32_t seed = options.hasSeed ? options.seed : std::random_device{}();
    const StrokeSheet sheet = paintStrokeSheet(photo, seed);

    // The picture is written first; when that fails no caption file is written.
    if (!osk::oskaImageIO.saveImage(options.out, sheet.image, osk::EncodingFormat{osk::EncodingFormat::PNG})) {
        console.err << prefix << "cannot write '" << options.out << "'\n";
        return Failure;
    }
    {
        // Binary mode writes the captions' newlines unchanged; flushing before the state test
        // makes a failed write show up in it.
        std::ofstream captions(captionPath, std::ios::binary | std::ios::trunc);
        captions << strokeSheetCaptions(sheet, fs::path(options.photo).filename().string());
        captions.flush();
        if (!captions) {
            console.err << prefix << "cannot write '" << captionPath << "'\n";
            return Failure;
        }
    }
    // Empty cells warn but do not fail the command, as both files are already written.
    for (const StrokeSheetCell& cell : sheet.cells)
        if (cell.strokesPainted == 0)
            console.err << prefix << "warning: cell " << cell.number << " (" << cell.label << ") painted nothing\n";
    if (!options.hasSeed) console.err << prefix << "seed " << seed << " (pass --seed " << seed << " to repeat)\n";
    // Standard output carries only the two written paths, one per line; everything else goes to
    // the error stream.
    console.out << options.out << "\n" << captionPath << "\n";
    return Success;
}

// Registers the command under the name strokes with its summary, usage text and entry point;
// nothing else in this file calls runStrokes.
const CommandRegistration registration({
    "strokes",
    "Paint a labelled contact sheet of every stroke renderer and setting",
    kUsage,
    runStrokes,
});

}  // namespace

}  // namespace corvina

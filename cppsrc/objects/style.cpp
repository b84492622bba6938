/*
 * Holds the in-memory rules of a painting style: checked setters, flag bits, per-stroke colour
 * derivation and the lazily built preview. Each checked setter first asks the global parameter
 * table to validate the value and throws before touching the settings, so a rejected value changes
 * nothing. An accepted change goes through changed(), which marks the style modified and restarts
 * an existing preview. renderColor picks a palette colour, a two-colour mix or a randomly shifted
 * source colour, depending on the colour mode. The free functions shadeColor and roundRenderWidth
 * do the byte arithmetic and width rounding used here and by callers.
 */
#include "objects/style.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "image/ColorUtils.h"
#include "objects/parameters.h"
#include "objects/styleSample.h"

namespace osk {

namespace {

unsigned char byteAt(uint32_t color, int shift) { return static_cast<unsigned char>(color >> shift); }

uint32_t clampLevel(int level) { return static_cast<uint32_t>(std::clamp(level, 0, 255)); }

float clampUnit(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// setFlag calls changed() only when a bit actually flips, so whether a new style starts out
// modified depends on the default flags in StyleSettings.
Style::Style() : name("untitled style") {
    setFlag(StyleFlag::TexturedBrushes, true);
    setFlag(StyleFlag::Brushes3D, false);
    setFlag(StyleFlag::GradientBrushes, true);
    setFlag(StyleFlag::AutoPlacementOption, false);
    setFlag(StyleFlag::StraightStrokes, false);
    setFlag(static_cast<StyleFlag::Type>(5), false);
    setFlag(static_cast<StyleFlag::Type>(6), false);
}

// modified, connection, id and m_sample take their in-class defaults, so the copy has no cached
// preview and builds its own on first request.
Style::Style(const Style& other) : name(other.name + " copy"), settings(other.settings) {}

Style& Style::operator=(const Style& other) {
    if (this == &other) return *this;
    settings = other.settings;
    name = other.name + " copy";
    // Drops the cached preview object altogether rather than restarting it; the next sample() call
    // builds a fresh one for the new settings.
    m_sample.reset();
    return *this;
}

void Style::swap(Style& other) {
    name.swap(other.name);
    std::swap(settings, other.settings);
    m_sample.reset();
}

void Style::checkRange(const char* categ, const char* name, double value, const char* message) {
    // Every checked setter goes through here, so none of them works before the parameter table is
    // loaded.
    if (!parameters) throw std::runtime_error("parameter table not loaded");
    if (!parameters->checkValue(categ, name, value)) throw std::runtime_error(message);
}

unsigned char Style::checkByte(const char* categ, const char* name, int value, const char* message) {
    // The int is widened to double for the table check. For example, 300 could pass a table row
    // allowing 0 to 400 but still be rejected by the byte test below.
    checkRange(categ, name, value, message);
    // A range row wider than a byte must not let the value wrap around.
    if (value < 0 || value > 255) throw std::runtime_error(message);
    return static_cast<unsigned char>(value);
}

void Style::changed() {
    modified = true;
    resetSample();
}

// Skips changed() and so leaves an existing preview as it is.
void Style::setRenderScale(double value) {
    checkRange("global", "renderScale", value, "RenderScale out of limits");
    settings.basic.renderScale = value;
    modified = true;  // the preview does not depend on the render scale
}

void Style::setLineLength(int value) {
    checkRange("basic", "length", value, "lineLength out of limits");
    settings.basic.lineLength = value;
    changed();
}

void Style::setRenderWidth(double value) {
    // The raw value is range-checked but the rounded one is stored. For example, 3.14 is stored as
    // 3.1 and 12.5 as 13.
    checkRange("basic", "width", value, "RenderWidth out of limits");
    settings.basic.renderWidth = roundRenderWidth(value);
    changed();
}

void Style::setAlpha(int value) {
    settings.basic.alpha = checkByte("basic", "alpha", value, "alpha out of limits");
    changed();
}

void Style::setPenWidth(int value) {
    checkRange("basic", "penWidth", value, "penWidth out of limits");
    settings.basic.penWidth = value;
    changed();
}

void Style::setNoise(int value) {
    checkRange("basic", "noise", value, "noise out of limits");
    settings.basic.noise = value;
    changed();
}

void Style::setTextureScale(double value) {
    checkRange("texture", "scale", value, "textureScale out of limits");
    settings.basic.textureScale = value;
    changed();
}

void Style::setTextureThickness(double value) {
    checkRange("texture", "thickness", value, "textureThickness out of limits");
    settings.basic.textureThickness = value;
    changed();
}

void Style::setAzimuth(double value) {
    checkRange("3D", "azimuth", value, "azimuth out of limits");
    settings.settings3D.azimuth = value;
    changed();
}

void Style::setElevation(double value) {
    checkRange("3D", "elevation", value, "elevation out of limits");
    settings.settings3D.elevation = value;
    changed();
}

void Style::setSoftness(int value) {
    settings.settings3D.softness = checkByte("3D", "softness", value, "soft3d out of limits");
    changed();
}

void Style::setWidth45(int value) {
    checkRange("3D", "width45", value, "width45 out of limits");
    settings.settings3D.width45 = value;
    changed();
}

void Style::setSatVar(int value) {
    settings.color.satVar = checkByte("color", "s_var", value, "satVar out of limits");
    changed();
}

void Style::setHueVar(int value) {
    settings.color.hueVar = checkByte("color", "h_var", value, "hueVar out of limits");
    changed();
}

void Style::setLightVar(int value) {
    settings.color.lightVar = checkByte("color", "l_var", value, "lightVar out of limits");
    changed();
}

void Style::setSatShift(int value) {
    settings.color.satShift = checkByte("color", "satShift", value, "satShift out of limits");
    changed();
}

void Style::setHueShift(int value) {
    settings.color.hueShift = checkByte("color", "hueShift", value, "hueShift out of limits");
    changed();
}

void Style::setLightShift(int value) {
    settings.color.lightShift = checkByte("color", "lightShift", value, "lightShift out of limits");
    changed();
}

void Style::setIntensityRamp(int value) {
    settings.intensityRamp = checkByte("penandink", "ramp", value, "Pen&Ink Intensity out of limits");
    changed();
}

void Style::setFreq(double value) {
    checkRange("penandink", "freq", value, "piFreq out of limits");
    settings.freq = value;
    changed();
}

void Style::setFlag(StyleFlag::Type bit, bool on) {
    // For example, bit 2 gives mask 4. With flags 5 (binary 101) and on true, now equals old, so
    // the call returns without marking the style modified.
    const unsigned mask = 1u << static_cast<unsigned>(bit);
    const unsigned old = static_cast<unsigned>(settings.basic.flags);
    const unsigned now = on ? (old | mask) : (old & ~mask);
    if (now == old) return;
    settings.basic.flags = static_cast<int>(now);
    changed();
}

void Style::setTextureUID(const UniqueID& uid) {
    settings.basic.textureUID = uid;
    changed();
}

void Style::setBrushes(const std::vector<UniqueID>& brushes) {
    settings.basic.brushes = brushes;
    changed();
}

void Style::setColorMode(ColorMode mode) {
    settings.color.colorMode = mode;
    changed();
}

void Style::setBlendMode(BlendMode mode) {
    settings.color.blendMode = mode;
    changed();
}

void Style::setBrushMode(BrushMode mode) {
    settings.basic.brushMode = mode;
    changed();
}

void Style::setBristleBrush(BristleBrush type) {
    settings.advanced.bristleBrushType = type;
    changed();
}

void Style::setForeColor(uint32_t color) {
    settings.color.foreColor = color;
    changed();
}

void Style::setBackColor(uint32_t color) {
    settings.color.backColor = color;
    changed();
}

void Style::multicolorReset() {
    settings.color.multicolorCount = 0;
    changed();
}

void Style::multicolorAdd(uint32_t color) {
    ColorSettings& c = settings.color;
    // A negative or full count makes the call a no-op, with no changed() and no modified mark.
    if (c.multicolorCount < 0 || c.multicolorCount >= ColorSettings::multicolorCapacity) return;
    c.multicolor[static_cast<size_t>(c.multicolorCount)] = color;
    ++c.multicolorCount;
    changed();
}

void Style::setPenAndInkStraightLines(bool on) {
    settings.penAndInkStraightLines = on;
    changed();
}

void Style::setPolyStep(int) { throw std::runtime_error("not implemented"); }
void Style::setScanWidth(double) { throw std::runtime_error("not implemented"); }
void Style::setBorderLimit(unsigned char) { throw std::runtime_error("not implemented"); }

bool Style::testFlag(StyleFlag::Type bit) const {
    return (static_cast<unsigned>(settings.basic.flags) >> static_cast<unsigned>(bit)) & 1u;
}

bool Style::penAndInkEnabled() const {
    // Both conditions are needed: the flag alone does nothing unless the brush mode is Bristle.
    return testFlag(StyleFlag::PenAndInk) && settings.basic.brushMode == BrushMode::Bristle;
}

uint32_t Style::renderColor(uint32_t color) const {
    // Each call uses a fresh generator, so consecutive calls do not share a random sequence.
    RandomFP<double> rng;
    rng.randomize(0);
    return renderColor(color, rng);
}

uint32_t Style::renderColor(uint32_t color, RandomFP<double>& rng) const {
    const ColorSettings& c = settings.color;
    // Brightness is the truncated mean of the three colour bytes. For example, 0x00FF8000 gives
    // (255 + 128 + 0) / 3 = 127.
    const int level = (byteAt(color, 16) + byteAt(color, 8) + byteAt(color, 0)) / 3;
    if (c.colorMode == ColorMode::MultiColors) {
        uint32_t chosen = 0xFFFFFFFFu;
        // The count only ever comes from multicolorAdd, but never index past the palette.
        const int count = std::min(c.multicolorCount, ColorSettings::multicolorCapacity);
        // With an empty palette, chosen stays white, so the result is a grey of the source's
        // brightness. For example, level 127 gives 0xFF7F7F7F.
        if (count > 0) chosen = c.multicolor[static_cast<size_t>(rng.randomInt(1000) % count)];
        return shadeColor(chosen, level);
    }
    // The palette and duotone paths return alpha 255, while the Auto path and the other modes keep
    // the source's alpha byte.
    if (c.colorMode == ColorMode::Duotone) return shadeColor(c.foreColor, c.backColor, level);
    if (c.colorMode == ColorMode::Auto) {
        // With all six variations and shifts at zero, the colour is returned untouched and no
        // random numbers are drawn, which leaves rng's sequence unadvanced.
        if (c.satVar == 0 && c.hueVar == 0 && c.lightVar == 0 && c.satShift == 0 && c.hueShift == 0 &&
            c.lightShift == 0)
            return color;
        randShiftColor(color, rng);
        return color;
    }
    return color;
}

void Style::randShiftColor(uint32_t& color) const {
    RandomFP<double> rng;
    rng.randomize(0);
    randShiftColor(color, rng);
}

void Style::randShiftColor(uint32_t& color, RandomFP<double>& rng) const {
    const ColorSettings& c = settings.color;
    float h = 0.0f, s = 0.0f, l = 0.0f;
    rgbToHsl(color, h, s, l);
    // Exactly three draws are taken every time, in hue, saturation, lightness order, so the same
    // rng state always gives the same result.
    const double u1 = rng();
    const double u2 = rng();
    const double u3 = rng();
    // The variation bytes become fractions of the unit range. Each offset is var * u - var / 2, so
    // with u from 0 to 1 a hueVar of 51 (0.2) moves the hue by between -0.1 and +0.1.
    const double hv = c.hueVar / 255.0;
    const double sv = c.satVar / 255.0;
    const double lv = c.lightVar / 255.0;
    h = static_cast<float>(h + (hv * u1 - 0.5 * hv));
    s = static_cast<float>(s + (sv * u2 - 0.5 * sv));
    l = static_cast<float>(l + (lv * u3 - 0.5 * lv));
    // The shifts are added as raw byte values, not as fractions of 255.
    h = clampUnit(h + c.hueShift);
    s = clampUnit(s + c.satShift);
    l = clampUnit(l + c.lightShift);
    unsigned char b2 = 0, b1 = 0, b0 = 0;
    hslToRgb(h, s, l, b2, b1, b0);
    // The source's alpha byte is kept; only the three colour bytes are rebuilt from the shifted
    // HSL.
    color = (color & 0xFF000000u) | static_cast<uint32_t>(b2) << 16 | static_cast<uint32_t>(b1) << 8 | b0;
}

std::shared_ptr<StyleSample> Style::sample() {
    // The preview is tied to the connection and row id the style has at creation time; save()
    // drops it when an insert gives the style its first row id.
    if (!m_sample) m_sample = std::make_shared<StyleSample>(connection, id, *this);
    return m_sample;
}

void Style::resetSample() {
    // Unlike the reset of m_sample in operator= and save, this keeps the preview object and only
    // restarts it; with no preview yet, nothing is built.
    if (m_sample) m_sample->reset();
}

// Builds the preview if none exists, so a save always leaves one behind.
void Style::saveSample() { sample()->save(); }

uint32_t shadeColor(uint32_t color, int level) {
    // Out-of-range levels are clamped, so a negative level gives black and anything above 255
    // gives the colour unchanged.
    const uint32_t lv = clampLevel(level);
    // For example, byte 200 at level 128 gives 25600 / 255 = 100, truncated.
    const uint32_t c2 = byteAt(color, 16) * lv / 255;
    const uint32_t c1 = byteAt(color, 8) * lv / 255;
    const uint32_t c0 = byteAt(color, 0) * lv / 255;
    return 0xFF000000u | c2 << 16 | c1 << 8 | c0;
}

uint32_t shadeColor(uint32_t fore, uint32_t back, int level) {
    const uint32_t lv = clampLevel(level);
    const uint32_t inv = 255 - lv;
    // The two weights sum to 255 and each term is truncated, so a channel never exceeds 255. For
    // example, white over black at level 128 gives 128 + 0 = 128.
    const uint32_t c2 = byteAt(fore, 16) * lv / 255 + byteAt(back, 16) * inv / 255;
    const uint32_t c1 = byteAt(fore, 8) * lv / 255 + byteAt(back, 8) * inv / 255;
    const uint32_t c0 = byteAt(fore, 0) * lv / 255 + byteAt(back, 0) * inv / 255;
    return 0xFF000000u | c2 << 16 | c1 << 8 | c0;
}

double roundRenderWidth(double width) {
    // std::round rounds halves away from zero.
    if (width < 10.0) return std::round(width * 10.0) / 10.0;
    return std::round(width);
}

}  // namespace osk

// A painting style: the complete recipe the engines follow for every stroke.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "algo/Random.h"
#include "db/UniqueID.h"
#include "objects/styleSettings.h"

namespace sqlite3x {
class sqlite3_connection;
}

namespace osk {

class StyleSample;

// Numeric setters validate against the global parameter table, so the allowed
// ranges live in the database. Every effective change marks the style modified
// and restarts its cached preview.
class Style {
public:
    std::string name;
    bool modified = false;
    StyleSettings settings;
    sqlite3x::sqlite3_connection* connection = nullptr;
    int id = -1;

    Style();
    // A new, unsaved style named after the source with " copy" appended.
    Style(const Style& other);
    // Takes the settings and the name (+ " copy"); keeps modified, connection and id.
    Style& operator=(const Style& other);
    // Exchanges name and settings only.
    void swap(Style& other);

    // Loads the stored style with this row id; throws "Style::Style: Object not found!"
    // when there is none.
    Style(sqlite3x::sqlite3_connection& connection, int id);
    // Inserts the style into folder folderId when it is new (id -1), otherwise
    // updates its row, moving it to that folder. The row, the brush list and the
    // palette are written in one transaction. Returns the row id.
    int save(sqlite3x::sqlite3_connection& connection, int folderId);

    static const char* tableName() { return "styles"; }

    // Checked setters: throw std::runtime_error with a "... out of limits"
    // message and leave the style unchanged when the value is out of range.
    void setRenderScale(double value);
    void setLineLength(int value);
    void setRenderWidth(double value);
    void setAlpha(int value);
    void setPenWidth(int value);
    void setNoise(int value);
    void setTextureScale(double value);
    void setTextureThickness(double value);
    void setAzimuth(double value);
    void setElevation(double value);
    void setSoftness(int value);
    void setWidth45(int value);
    void setSatVar(int value);
    void setHueVar(int value);
    void setLightVar(int value);
    void setSatShift(int value);
    void setHueShift(int value);
    void setLightShift(int value);
    void setIntensityRamp(int value);
    void setFreq(double value);

    void setFlag(StyleFlag::Type bit, bool on);
    void setTextureUID(const UniqueID& uid);
    void setBrushes(const std::vector<UniqueID>& brushes);
    void setColorMode(ColorMode mode);
    void setBlendMode(BlendMode mode);
    void setBrushMode(BrushMode mode);
    void setBristleBrush(BristleBrush type);
    void setForeColor(uint32_t color);
    void setBackColor(uint32_t color);
    void multicolorReset();
    // Appends a palette colour; a full palette keeps its colours and ignores it.
    void multicolorAdd(uint32_t color);
    void setPenAndInkStraightLines(bool on);

    // These three change only by loading a stored style; they throw "not implemented".
    void setPolyStep(int value);
    void setScanWidth(double value);
    void setBorderLimit(unsigned char value);

    bool testFlag(StyleFlag::Type bit) const;
    void getBrushes(std::vector<UniqueID>& out) const { out = settings.basic.brushes; }
    // A brush picked at random; the null identifier when the style has none.
    UniqueID brushUID() const { return settings.basic.randomBrushUID(); }
    bool penAndInkEnabled() const;

    // The paint colour for a source colour (clock-seeded variation) ...
    uint32_t renderColor(uint32_t color) const;
    // ... and the same with the caller's random source, for repeatable results.
    uint32_t renderColor(uint32_t color, RandomFP<double>& rng) const;
    void randShiftColor(uint32_t& color) const;
    void randShiftColor(uint32_t& color, RandomFP<double>& rng) const;

    // The cached preview renderer, created on first call.
    std::shared_ptr<StyleSample> sample();
    bool hasSample() const { return static_cast<bool>(m_sample); }

private:
    // Throws `message` unless the parameter table accepts value for (categ, name).
    static void checkRange(const char* categ, const char* name, double value, const char* message);
    // As checkRange, and the value must also fit a byte.
    static unsigned char checkByte(const char* categ, const char* name, int value, const char* message);
    // Marks the style modified and restarts the preview, if any.
    void changed();
    void resetSample();
    // Lets the preview store its own columns of the style's row.
    void saveSample();

    std::shared_ptr<StyleSample> m_sample;  // cached preview, made on first request
};

// Builds an SQL column list: appends prefix + name + suffix for each name.
struct strAccum {
    std::string prefix;
    std::string suffix;
    std::string& target;
    void operator()(const std::string& name) const { target += prefix + name + suffix; }
};

// Appends the 36 columns of a style row, in the order they are written and read.
void fieldsVector(std::vector<std::string>& names);
// " `a`, `b`" or, with placeholders, " `a`=?, `b`=?".
std::string fieldsString(const std::vector<std::string>& names, bool withPlaceholder);
// The column list of an inserted style row (the 36 columns and the four preview
// settings) and as many "?" placeholders, comma-separated.
void insertHelper(std::string& columns, std::string& placeholders);

// Creates the tables holding each style's full brush list and its palette, which
// the style row has no room for. Databases made before them load styles with
// their row's brush and an empty palette.
void ensureStyleSideTables(sqlite3x::sqlite3_connection& connection);

// Each colour byte scaled by level / 255 (truncated); alpha 255.
uint32_t shadeColor(uint32_t color, int level);
// fore scaled by level / 255 plus back scaled by (255 - level) / 255, per byte
// (each term truncated); alpha 255. Level 255 gives fore, 0 gives back.
uint32_t shadeColor(uint32_t fore, uint32_t back, int level);

// Rounds a stroke width the way it is stored: one decimal below 10, whole
// numbers from 10 on, halves away from zero.
double roundRenderWidth(double width);

}  // namespace osk

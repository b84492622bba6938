// The settings records of a painting style and the small enumerations they use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "db/UniqueID.h"

namespace osk {

// One enumeration value stored as a plain int. The tag supplies the nested
// `Type`, the string form of every value and the message for unknown strings.
// A value from an int is kept as it is, unchecked: stored styles may carry
// values this program does not know, and they must survive a load and save.
template <typename Tag>
class StyleEnum : public Tag {
public:
    using Type = typename Tag::Type;

    StyleEnum(Type value) : m_value(value) {}
    explicit StyleEnum(int value) : m_value(value) {}
    // Exact, case-sensitive match of a string form.
    explicit StyleEnum(const std::string& text) : m_value(fromString(text)) {}

    int value() const { return m_value; }
    // The string form; empty for a value outside the table.
    std::string toStr() const {
        return m_value >= 0 && m_value < Tag::count ? Tag::names[m_value] : std::string();
    }

    bool operator==(const StyleEnum& other) const { return m_value == other.m_value; }
    bool operator!=(const StyleEnum& other) const { return m_value != other.m_value; }
    bool operator==(Type other) const { return m_value == static_cast<int>(other); }
    bool operator!=(Type other) const { return m_value != static_cast<int>(other); }

private:
    static int fromString(const std::string& text);

    int m_value;
};

struct BrushModeTag {
    enum Type { Normal = 0, Bristle = 1 };
    static constexpr int count = 2;
    static const char* const names[count];
    static const char* const invalidMessage;
};
using BrushMode = StyleEnum<BrushModeTag>;

struct ColorModeTag {
    enum Type { Auto = 0, Duotone = 1, MultiColors = 2 };
    static constexpr int count = 3;
    static const char* const names[count];
    static const char* const invalidMessage;
};
using ColorMode = StyleEnum<ColorModeTag>;

struct BlendModeTag {
    enum Type { Normal = 0, ColorOnly = 1, BrightnessOnly = 2 };
    static constexpr int count = 3;
    static const char* const names[count];
    static const char* const invalidMessage;
};
using BlendMode = StyleEnum<BlendModeTag>;

struct BristleBrushTag {
    enum Type { Pompom = 0, LargeThreads = 1, ShortThreads = 2, Dots = 3, DottedLine = 4 };
    static constexpr int count = 5;
    static const char* const names[count];
    static const char* const invalidMessage;
};
using BristleBrush = StyleEnum<BristleBrushTag>;

// Bit numbers within a style's flags word.
struct StyleFlag {
    enum Type {
        TexturedBrushes = 0,
        Brushes3D = 1,
        GradientBrushes = 2,
        AutoPlacementOption = 3,
        StraightStrokes = 4,
        PenAndInk = 7
    };
};

struct BasicSettings {
    double renderScale = 0.0;
    int flags = 0;
    int lineLength = 59;
    double renderWidth = 12.0;
    unsigned char alpha = 255;
    double textureScale = 1.0;
    double textureThickness = 1.0;
    UniqueID textureUID{0};
    int fade = 0;
    double penWidth = 1.0;
    BrushMode brushMode{BrushMode::Normal};
    double noise = 0.0;
    std::vector<UniqueID> brushes;

    // The i-th brush; throws std::out_of_range outside the list.
    const UniqueID& brushAt(size_t i) const { return brushes.at(i); }
    // A brush drawn at random (clock-seeded); the null identifier when the list is empty.
    UniqueID randomBrushUID() const;
};

struct Settings3D {
    double azimuth = 12.0;
    double elevation = 27.1;
    int width45 = 1;
    unsigned char softness = 5;
};

struct ColorSettings {
    static constexpr int multicolorCapacity = 12;

    ColorMode colorMode{ColorMode::Auto};
    unsigned char satVar = 6;
    unsigned char hueVar = 8;
    unsigned char lightVar = 14;
    unsigned char satShift = 0;
    unsigned char hueShift = 0;
    unsigned char lightShift = 0;
    std::array<uint32_t, multicolorCapacity> multicolor{};
    int multicolorCount = 0;
    uint32_t foreColor = 0;
    uint32_t backColor = 0;
    BlendMode blendMode{BlendMode::Normal};

    int multicolorLen() const { return multicolorCount; }
    // Entry i of the palette; throws std::out_of_range past the capacity.
    uint32_t multicolorAt(size_t i) const { return multicolor.at(i); }
};

struct AdvSettings {
    int polyStep = 12;
    double scanWidth = 2.0;
    unsigned char borderLimit = 0;
    BristleBrush bristleBrushType{BristleBrush::ShortThreads};
};

struct StyleSettings {
    BasicSettings basic;
    Settings3D settings3D;
    ColorSettings color;
    AdvSettings advanced;
    bool penAndInkStraightLines = false;
    unsigned char intensityRamp = 192;
    double freq = 50.0;
};

}  // namespace osk

/*
 * Defines the string forms and error messages of the style enumerations, the text-to-value lookup
 * that their template uses, and the random brush choice for basic settings.
 */
#include "objects/styleSettings.h"

#include <stdexcept>

#include "algo/Random.h"

namespace osk {

// Entries follow the enum values, so index i is the string of value i.
const char* const BrushModeTag::names[] = {"Normal", "Bristle"};
const char* const BrushModeTag::invalidMessage = "Invalid Mode";

const char* const ColorModeTag::names[] = {"Auto", "Duotone", "MultiColors"};
const char* const ColorModeTag::invalidMessage = "Invalid Mode";

const char* const BlendModeTag::names[] = {"Normal", "Color Only", "Brightness Only"};
const char* const BlendModeTag::invalidMessage = "Invalid Mode";

const char* const BristleBrushTag::names[] = {"Pompom", "LargeThreads", "ShortThreads", "Dots",
                                              "DottedLine"};
const char* const BristleBrushTag::invalidMessage = "Invalid Value";

template <typename Tag>
int StyleEnum<Tag>::fromString(const std::string& text) {
    // Linear, case-sensitive search: "Duotone" gives 1, and any absent string throws the tag's
    // message.
    for (int i = 0; i < Tag::count; ++i) {
        if (text == Tag::names[i]) return i;
    }
    throw std::runtime_error(Tag::invalidMessage);
}

// The template is defined in this file, so every enumeration used elsewhere needs its
// instantiation listed here.
template class StyleEnum<BrushModeTag>;
template class StyleEnum<ColorModeTag>;
template class StyleEnum<BlendModeTag>;
template class StyleEnum<BristleBrushTag>;

UniqueID BasicSettings::randomBrushUID() const {
    // Checked first, because an empty list would otherwise ask for the range 0 to -1.
    if (brushes.empty()) return UniqueID();
    RandomInt pick(0, static_cast<int>(brushes.size()) - 1);
    pick.randomize(0);
    return brushes[static_cast<size_t>(pick())];
}

}  // namespace osk

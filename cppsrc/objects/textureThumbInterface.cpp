/*
 * Backs the textures grid with the shared texture library: each cell shows a clipped corner of a
 * texture, and the selection test and clicks read and set the current style's texture identifier.
 */
#include "objects/textureThumbInterface.h"

#include <utility>

#include "domain/Atelier.h"
#include "objects/StockBitmaps.h"
#include "objects/style.h"

namespace osk {

TextureThumbInterface::TextureThumbInterface(Atelier& atelier, std::shared_ptr<StockBitmaps> textures)
    : atelier(atelier), textures(std::move(textures)) {}

uint32_t TextureThumbInterface::count() const { return static_cast<uint32_t>(textures->count()); }

ImageRGBAPtr TextureThumbInterface::bitmapAt(uint32_t index, int width, int height) const {
    return textures->at(static_cast<int>(index))->copy(Rect<int>(0, 0, width, height));
}

bool TextureThumbInterface::is_selected(uint32_t index) const {
    const std::shared_ptr<Style> style = atelier.currentStyle();
    // Nothing is selected while there is no current style.
    return style && style->settings.basic.textureUID == textures->UidAt(static_cast<int>(index));
}

// The extend flag is ignored: a click always replaces the style's single texture.
void TextureThumbInterface::thumbClicked(uint32_t index, bool) {
    const std::shared_ptr<Style> style = atelier.currentStyle();
    if (style) style->setTextureUID(textures->UidAt(static_cast<int>(index)));
}

}  // namespace osk

// Brushes and textures made by code rather than loaded from the content
// database: a soft round brush, a bristly flat brush and a paper grain. They
// give the renderers, the previews and the tests bitmaps to work with when no
// database is at hand. Every bitmap is the same for every run.
#pragma once

#include <memory>

#include "db/UniqueID.h"
#include "image/ImageRGBA.h"

namespace osk {

class StockBitmaps;

// Brush tips are grey masks (red = green = blue, alpha 255), the form the
// brush library keeps them in; columns run along the stroke, rows across it.
ImageRGBAPtr makeSoftRoundBrush(int width, int height);
ImageRGBAPtr makeBristleFlatBrush(int width, int height);
// A colour paper texture whose grain shows in every channel.
ImageRGBAPtr makePaperGrainTexture(int width, int height);

// Fixed identifiers of the procedural bitmaps.
UniqueID softRoundBrushUID();
UniqueID bristleFlatBrushUID();
UniqueID paperGrainTextureUID();

// In-memory sets holding the procedural bitmaps: brushes (soft round at
// 128 x 64, bristly flat at 128 x 32, limits 16..256) under row id 1, and
// the paper grain (256 x 256, limits 16..1024) under row id 2.
std::shared_ptr<StockBitmaps> makeProceduralBrushes();
std::shared_ptr<StockBitmaps> makeProceduralTextures();

}  // namespace osk

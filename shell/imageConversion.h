// Engine images and screen images. An engine image holds R,G,B,A bytes with row 0
// the picture's bottom row; a QImage runs top-down, so every crossing flips rows.
#pragma once

#include <QImage>

#include "image/ImageRGBA.h"

// The picture upright, alpha kept (the clipboard, the save tests).
QImage createQImageFromImageRGBA(const osk::ImageRGBA& image);
// The picture upright and fully opaque, as the canvas shows it.
QImage createOpaqueQImageFromImageRGBA(const osk::ImageRGBA& image);
// For pictures the engine draws with row 0 at the top (the pattern editor's): no flip.
QImage createQImageFromTopDownImageRGBA(const osk::ImageRGBA& image);
// False (image untouched) for a null or empty picture.
bool createImageRGBAFromQImage(const QImage& picture, osk::ImageRGBA& image);

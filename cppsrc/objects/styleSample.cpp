/*
 * Keeps a style's live sample: it reads the sample settings and the chosen preview photograph from
 * the style's row and the preview tables, builds a feature-aware and a fixed-direction paint
 * engine over the loaded images, then paints a limited number of strokes per call until the step
 * target is reached. The step counter is the shared state: setters and photograph switches restart
 * it and clear the picture, doSteps advances it, and image() overlays a notice until it reaches
 * the target. Loading builds all images and engines aside before swapping them in, and save()
 * writes the settings and picture back to the same row.
 */
#include "objects/styleSample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include <boost/format.hpp>

#include "algo/PointsSequence.h"
#include "algo/Random.h"
#include "db/SqlHelper.h"
#include "db/sqlite/sqlite3x.h"
#include "domain/Atelier.h"
#include "image/OskaImageIO.h"
#include "image/Resample.h"
#include "objects/builtinPictures.h"
#include "objects/previewImages.h"
#include "objects/style.h"

namespace osk {

// Shared by every sample and filled once by InitializeImages; image() dereferences them, so they
// must be loaded before an unfinished sample is shown.
ImageRGBAPtr StyleSample::m_stoppedImage;
ImageRGBAPtr StyleSample::m_updatingImage;

namespace {

// All channel bits set; the colour that a restarted or picture-less sample starts from.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Pen-and-ink strokes shorter than this are too short to show their line.
constexpr int kMinPenInkLength = 15;
// A stored length beyond any picture must not overflow the stroke's end point.
constexpr int kMaxStrokeLength = 1 << 16;

ImageRGBAPtr whitePicture(uint32_t width, uint32_t height) {
    auto picture = std::make_shared<ImageRGBA>(static_cast<int>(width), static_cast<int>(height));
    picture->clear(kWhite);
    return picture;
}

// The stored sample is only a cache of a picture that can be painted again, so
// one that cannot be decoded is treated as missing rather than making the
// style's preview unusable.
ImageRGBAPtr decodeStoredPicture(const std::string& blob) {
    auto picture = std::make_shared<ImageRGBA>();
    // An empty blob yields an empty image, which the caller's isValid() check turns into a white
    // picture.
    if (blob.empty()) return picture;
    MallocMem<void> block;
    block.copy(blob.data(), blob.size());
    try {
        // A failed decode, whether reported by the return value or by std::runtime_error, gives a
        // fresh empty image rather than a half-written one.
        if (!oskaImageIO.memToImage(*picture, block)) return std::make_shared<ImageRGBA>();
    } catch (const std::runtime_error&) {
        return std::make_shared<ImageRGBA>();
    }
    return picture;
}

// Throws rather than return a reference through a null core, so position lookups fail at once in
// tests and tools.
PreviewImages& corePreviewImages() {
    if (!atelierGlobal) throw std::runtime_error("StyleSample: no application core");
    return atelierGlobal->previewImages();
}

}  // namespace

StyleSample::StyleSample(sqlite3x::sqlite3_connection* connection_, int styleId_, Style& style_)
    : styleId(styleId_),
      connection(connection_),
      m_source(std::make_shared<ImageRGBA>()),
      m_feature(std::make_shared<ImageRGBA>()),
      m_preview(std::make_shared<ImageRGBA>()),
      style(style_) {
    // If setup throws, no object exists, so every constructed sample already has its images and
    // engines.
    setup();
    InitializeImages();
}

// With the default 1000 steps the current step becomes 1001, so isReady() is true; INT_MAX is kept
// as it is because adding one would overflow.
void StyleSample::markFinished() { m_currentStep = m_stepsNeeded == INT_MAX ? INT_MAX : m_stepsNeeded + 1; }

void StyleSample::setup() {
    // A style that was never stored has no row to read.
    if (!connection) throw std::runtime_error("StyleSample::setup: Object not found!");
    // Columns are bound in the order they are selected, so the bind calls below must keep that
    // order.
    QueryOne query(*connection,
                   boost::str(boost::format("SELECT `previewSteps`,`previewAngle`,`previewAutomatic`, "
                                            "`previewImage_id` FROM styles WHERE id = %1%;") %
                              styleId));
    query.bind(m_stepsNeeded);
    query.bind(m_angle);
    query.bind(m_automatic);
    query.bind(m_previewImageId);
    if (!query.execute()) throw std::runtime_error("StyleSample::setup: Object not found!");
    markFinished();
    loadPreviewImage();
}

void StyleSample::loadPreviewImage() {
    // Everything is built aside and taken over at the end: the engines keep
    // references to the images, so the old ones must live until then.
    std::string storedPicture;
    auto source = std::make_shared<ImageRGBA>();
    auto feature = std::make_shared<ImageRGBA>();
    QueryOne query(*connection,
                   boost::str(boost::format("SELECT styles.`previewImage`, previewImages.`original`, "
                                            "previewImages.`feature` FROM styles JOIN previewImages ON "
                                            "styles.`previewImage_Id` = previewImages.`id` WHERE styles.`id` = %1%;") %
                              styleId));
    query.bind(storedPicture);
    query.bind(*source);
    query.bind(*feature);
    if (!query.execute()) throw std::runtime_error("StyleSample::loadPreviewImage: Object not found!");

    // The feature map is resampled alongside the photograph and handed to the engine with it, so
    // both must exist and match in size.
    if (!source->isValid()) throw Error("No original image found in the DB");
    if (!feature->isValid()) throw Error("No feature image found in the DB");
    if (source->width != feature->width || source->height != feature->height)
        throw Error("Inconsistent original and feature image found in the DB");

    // With a core, all images are scaled to the core's preview size; without one, a 640x480
    // photograph stays 640x480.
    const int width = atelierGlobal ? static_cast<int>(atelierGlobal->previewWidth) : static_cast<int>(source->width);
    const int height =
        atelierGlobal ? static_cast<int>(atelierGlobal->previewHeight) : static_cast<int>(source->height);
    resampleImage(*source, width, height);
    resampleImage(*feature, width, height);
    ImageRGBAPtr preview = decodeStoredPicture(storedPicture);
    // A stored picture is resampled to the same size; otherwise a white picture the size of the
    // resampled source is used.
    if (preview->isValid())
        resampleImage(*preview, width, height);
    else
        preview = whitePicture(source->width, source->height);

    // Without a core, brushes and textures stay null and are passed to the engines as they are.
    std::shared_ptr<StockBitmaps> brushes, textures;
    if (atelierGlobal) {
        brushes = atelierGlobal->brushes();
        textures = atelierGlobal->textures();
    }
    // Both engines paint onto the same preview, so doSteps can switch between them without copying
    // pictures.
    auto newEngine = std::make_shared<PaintEngine>(brushes, textures, *source, *preview, *feature, changed, settings,
                                                   true);
    auto newEngineNF = std::make_shared<PaintEngineNF>(brushes, textures, *source, *preview, changed, settings, true);

    // Members change only here, after every step that can throw, so a failed load leaves the
    // previous images and engines in place.
    engine = newEngine;
    engineNF = newEngineNF;
    m_source = source;
    m_feature = feature;
    m_preview = preview;
    markFinished();
}

// Loaded lazily and kept for the program's life; samples built later reuse the same two images.
void StyleSample::InitializeImages() {
    if (!m_stoppedImage) {
        auto image = std::make_shared<ImageRGBA>();
        getStoppedImage(*image);
        m_stoppedImage = image;
    }
    if (!m_updatingImage) {
        auto image = std::make_shared<ImageRGBA>();
        getUpdatingImage(*image);
        m_updatingImage = image;
    }
}

Point<int> StyleSample::strokeOffset() const {
    // Clamped first so that a huge stored length cannot overflow the end point; pen and ink then
    // raises short lengths to 15.
    int length = std::min(style.settings.basic.lineLength, kMaxStrokeLength);
    if (length < kMinPenInkLength && style.penAndInkEnabled()) length = kMinPenInkLength;
    // Degrees divided by 180 times 2π doubles the angle: with length 59, angle 45 gives (0, 59)
    // and angle 90 gives (-59, 0).
    const auto a = static_cast<float>(m_angle / 180.0 * 2.0 * M_PI);
    const float l = static_cast<float>(length);
    return Point<int>(roundToInt(l * std::cos(a)), roundToInt(l * std::sin(a)));
}

void StyleSample::doSteps(int count) {
    if (isReady() || stopped) return;
    RandomCoords placement(Point<int>(static_cast<int>(m_source->width), static_cast<int>(m_source->height)));
    // Stops after count strokes or at the target, whichever comes first, so a call never paints
    // past m_stepsNeeded.
    for (int painted = 0; painted < count && m_currentStep < m_stepsNeeded; ++painted) {
        const Point<int> p = placement();
        // Automatic steps let the engine choose the stroke from p; fixed-direction steps paint a
        // straight curve from p to p + strokeOffset() whose control points sit on its ends.
        if (m_automatic) {
            engine->autoPaint(style, p, 1.0f);
        } else {
            const Point<int> q = p + strokeOffset();
            engineNF->bezierPaint(style, createPointsSequence(p, p, q, q), 1.0f);
        }
        ++m_currentStep;
    }
}

void StyleSample::reset() {
    // Clears in place, so callers that hold preview() see the blank picture too.
    m_preview->clear(kWhite);
    m_currentStep = 0;
}

// Changing the target from 1000 to 500 clears the picture and paints 500 strokes afresh.
void StyleSample::stepsNeeded(int n) {
    m_stepsNeeded = n;
    reset();
}

void StyleSample::currentStep(int n) {
    m_currentStep = n;
    reset();
}

void StyleSample::angle(int value) {
    m_angle = value;
    reset();
}

void StyleSample::automatic(bool flag) {
    m_automatic = flag;
    reset();
}

// A finished sample returns the live picture; an unfinished one returns a blended copy, so the
// notice never enters the painted picture.
ImageRGBAPtr StyleSample::image() const {
    if (isReady()) return m_preview;
    auto shown = std::make_shared<ImageRGBA>(*m_preview);
    const ImageRGBA& notice = stopped ? *m_stoppedImage : *m_updatingImage;
    // Centred by integer halves: a 320x240 preview with a 64x64 notice places it at (128, 88).
    shown->blend((static_cast<int>(shown->width) - static_cast<int>(notice.width)) / 2,
                 (static_cast<int>(shown->height) - static_cast<int>(notice.height)) / 2, notice);
    return shown;
}

void StyleSample::previewImageID(int id) {
    // The new id is written first, and on any failure the previous id is written back before the
    // exception is passed on.
    const int previous = m_previewImageId;
    m_previewImageId = id;
    updatePreviewImageId();
    try {
        loadPreviewImage();
    } catch (...) {
        // Keep the row pointing at a photograph the sample can load.
        m_previewImageId = previous;
        updatePreviewImageId();
        throw;
    }
    // Restarted only after a successful load, because the new photograph makes the old picture
    // meaningless.
    reset();
}

int StyleSample::previewImagePos() const {
    // Maps the row id to its position in the core's preview list; throws when there is no core.
    return static_cast<int>(corePreviewImages().posAt(m_previewImageId));
}

void StyleSample::previewImagePos(int pos) { previewImageID(corePreviewImages().keyAt(pos)); }

void StyleSample::updatePreviewImageId() {
    // Only this column is written; the other sample settings stay unsaved until save().
    connection->executenonquery(
        boost::str(boost::format("UPDATE styles SET `previewImage_id`= %1% WHERE `styles`.`id` = %2%") %
                   m_previewImageId % styleId));
    if (connection->changes() != 1) throw Error("Error updating style PreviewImageId");
}

void StyleSample::save() {
    // The picture is encoded as it stands, so an unfinished sample stores its partial painting.
    const std::shared_ptr<MallocMem<void>> picture =
        oskaImageIO.imageToMem(*m_preview, EncodingFormat{EncodingFormat::JPEG});
    // An empty blob would silently drop the picture.
    if (!picture || !picture->data || picture->size == 0) throw std::runtime_error("Error encoding image");
    sqlite3x::sqlite3_command update(
        *connection, boost::str(boost::format("UPDATE styles SET `previewSteps`=?, `previewAngle`=?, "
                                              "`previewAutomatic`=?, `previewImage_id`=?, `previewImage`=? "
                                              "WHERE `styles`.`id` = %1%;") %
                                styleId));
    // Placeholders 1 to 5 follow the column order of the statement; the style id is formatted into
    // the text.
    update.bind(1, m_stepsNeeded);
    update.bind(2, m_angle);
    // Stored as 0 or 1.
    update.bind(3, m_automatic ? 1 : 0);
    update.bind(4, m_previewImageId);
    update.bind(5, static_cast<const void*>(picture->data), static_cast<std::size_t>(picture->size));
    update.executenonquery();
    if (connection->changes() != 1) throw Error("Error updating style preview");
}

}  // namespace osk

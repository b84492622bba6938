/*
 * Builds the application core around one database connection. The constructor loads pattern and
 * style folders, three stock bitmap libraries, preview images, parameters and preferences from
 * that connection, then creates the thumbnail browsers and publishes a facade in
 * atelierIntfGlobal. At most one project is open at a time: each newProject form refuses to run
 * while project_ is set, stores the scale in settings, and builds a Project that shares the
 * connection and the brush and texture libraries, then runs its setup with the progress callback.
 * Painting calls forward to the project with the current style, and pattern where needed, and do
 * nothing when one is missing. The browsers are rebuilt whenever the highlight colour changes.
 */
#include "domain/Atelier.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include <boost/format.hpp>

#include "db/SqlHelper.h"
#include "domain/Folders.h"
#include "domain/aeInterface.h"
#include "domain/preferences.h"
#include "domain/project.h"
#include "domain/thumbnailBrowser.h"
#include "domain/thumbnailColorsBrowser.h"
#include "domain/workspace.h"
#include "image/OskaImageIO.h"
#include "objects/Pattern.h"
#include "objects/StockBitmaps.h"
#include "objects/brushesThumbInterface.h"
#include "objects/builtinPictures.h"
#include "objects/parameters.h"
#include "objects/patternThumbInterface.h"
#include "objects/previewImages.h"
#include "objects/style.h"
#include "objects/textureThumbInterface.h"

namespace osk {

// Both globals live here, the facade first: globals die in reverse order, so a core
// still alive at exit can let go of its facade while the facade's global exists.
std::shared_ptr<AeIntf> atelierIntfGlobal;
std::shared_ptr<Atelier> atelierGlobal;

Atelier::Atelier(const std::string& databasePath, unsigned previewWidth, unsigned previewHeight)
    : connection_(databasePath), previewWidth(previewWidth), previewHeight(previewHeight) {
    patternFolders_ = std::make_unique<Folders<Pattern>>(connection_);
    styleFolders_ = std::make_unique<Folders<Style>>(connection_);
    brushes_ = std::make_shared<StockBitmaps>(connection_, 1);
    textures_ = std::make_shared<StockBitmaps>(connection_, 2);
    thirdLibrary_ = std::make_shared<StockBitmaps>(connection_, 3);
    previewImages_ = std::make_unique<PreviewImages>(connection_, static_cast<int>(previewWidth),
                                                     static_cast<int>(previewHeight));
    colorsBrowser_ = std::make_shared<ThumbnailColorsBrowser>(connection_);

    // preferences must exist before setupConfig reads the pattern sample size from it.
    parameters = std::make_shared<Parameters>(connection_);
    preferences = std::make_shared<Preferences>(connection_);
    setupConfig();

    // The browsers come after the folders and libraries they wrap, and the pattern browser comes
    // after setupConfig has set the sample size.
    resetPatternBrowser();
    resetTextureBrowser();
    resetColorsBrowser();
    resetBrushesBrowser();

    balloon_ = std::make_shared<ImageRGBA>();
    getBalloonImage(*balloon_);

    styleFolders_->currentFolder()->current(0);
    // Set last, so that the facade never refers to a core whose construction failed.
    atelierIntfGlobal = std::make_shared<AeIntf>(*this, true);
}

Atelier::~Atelier() {
    // Only a facade built on this core is dropped, so destroying another Atelier leaves the
    // published facade alone.
    if (atelierIntfGlobal && &atelierIntfGlobal->core() == this) atelierIntfGlobal.reset();
}

// ---- projects -------------------------------------------------------------------------------

Project& Atelier::project() {
    if (!project_) throw std::runtime_error("no current project");
    return *project_;
}

void Atelier::close() { project_.reset(); }

void Atelier::newProject(const std::string& workspaceDir, ImageRGBA& image, float scale, bool undo,
                         bool paintOnSameImage, unsigned background) {
    if (project_) throw std::runtime_error("close the current project before creating a new one");
    settings.scale = scale;
    project_ = std::make_shared<Project>(workspaceDir, connection_, brushes_, textures_, image, settings, undo,
                                         paintOnSameImage, background);
    project_->setup(m_progressCallback);
}

void Atelier::newProject(const std::string& workspaceDir, ImageRGBA& image, int width, int height, float scale,
                         bool undo, bool paintOnSameImage, unsigned background) {
    // Checking before resampling means a refused call leaves the caller's image unchanged.
    if (project_) throw std::runtime_error("close the current project before creating a new one");
    ImageRGBA resampled;
    image.resample(width, height, Good, resampled);
    // The swap replaces the caller's image with the resized copy, and the project is built from
    // that copy.
    image.swap(resampled);
    newProject(workspaceDir, image, scale, undo, paintOnSameImage, background);
}

bool Atelier::newProject(const std::string& workspaceDir, ImageRGBA& image, float scale, bool undo,
                         const AskOptions& askOptions) {
    if (project_) throw std::runtime_error("close the current project before creating a new one");
    settings.scale = scale;
    int width = static_cast<int>(image.width);
    int height = static_cast<int>(image.height);
    bool paintOnSameImage = false;
    unsigned background = 0xFFFFFFFF;
    // The callback starts from the image size, painting on a new image, and background 0xFFFFFFFF,
    // and may change any of them. A missing callback or a false answer creates no project.
    if (!askOptions || !askOptions(width, height, paintOnSameImage, background)) return false;
    // Example: for an 800x600 image, keeping 800x600 uses the image as is, while choosing 400x300
    // goes through the resampling form.
    if (width == static_cast<int>(image.width) && height == static_cast<int>(image.height))
        newProject(workspaceDir, image, scale, undo, paintOnSameImage, background);
    else
        newProject(workspaceDir, image, width, height, scale, undo, paintOnSameImage, background);
    return true;
}

bool Atelier::newProject(const std::string& workspaceDir, const std::string& imagePath, float scale, bool undo,
                         const AskOptions& askOptions) {
    ImageRGBA image;
    try {
        // Load failures end in false before any project check. An open project throws later,
        // inside the called form.
        if (!oskaImageIO.loadImage(imagePath, image) || !image.isValid()) return false;
    } catch (const std::exception&) {
        return false;
    }
    return newProject(workspaceDir, image, scale, undo, askOptions);
}

void Atelier::newProject(const std::string& workspaceDir, const std::string& imagePath, float scale, bool undo,
                         bool paintOnSameImage) {
    if (project_) throw std::runtime_error("close the current project before creating a new one");
    settings.scale = scale;
    project_ = std::make_shared<Project>(workspaceDir, connection_, brushes_, textures_, imagePath, settings, undo,
                                         paintOnSameImage, 0xFFFFFFFF);
    if (!m_progressCallback) throw std::runtime_error("Unassigned m_progressCallback");
    project_->setup(m_progressCallback);
}

void Atelier::newProject(const std::string& workspaceDir, const void* bytes, std::size_t length, float scale,
                         bool undo, bool paintOnSameImage) {
    if (project_) throw std::runtime_error("close the current project before creating a new one");
    settings.scale = scale;
    MallocMem<void> encoded;
    encoded.copy(bytes, length);
    project_ = std::make_shared<Project>(workspaceDir, connection_, brushes_, textures_, encoded, settings, undo,
                                         paintOnSameImage, 0xFFFFFFFF);
    project_->setup(m_progressCallback);
}

bool Atelier::checkForCrash() { return WorkSpace::Check(connection_); }

bool Atelier::recoverFromWorkspace(const std::string& folder, float scale, bool undo,
                                   const ConfirmRecovery& confirm) {
    // The recovered session id names project.cvn inside the folder, and that file is shown to the
    // confirm callback. A decline returns false without opening anything.
    const int id = WorkSpace::RecoverSessionID(connection_);
    const std::string file = WorkSpace::Name(id, folder, "project.cvn");
    if (!confirm || !confirm(file)) return false;
    newProjectFromWorkspace(folder, file, scale, undo);
    return true;
}

void Atelier::newProjectFromWorkspace(const std::string& folder, const std::string& file, float scale, bool undo) {
    if (project_) throw std::runtime_error("Can't open if it's already a project opened");
    settings.scale = scale;
    project_ = std::make_shared<Project>(folder, connection_, brushes_, textures_, file, settings, undo);
    if (!m_progressCallback) throw std::runtime_error("Unassigned m_progressCallback");
    project_->setup(m_progressCallback);
}

// ---- content and selection ------------------------------------------------------------------

std::shared_ptr<Style> Atelier::currentStyle() {
    // A negative index means no folder is selected. The resulting null makes every painting call
    // do nothing.
    if (styleFolders_->currentIndex < 0) return nullptr;
    return styleFolders_->currentFolder()->current();
}

std::shared_ptr<Pattern> Atelier::currentPattern() {
    if (patternFolders_->currentIndex < 0) return nullptr;
    return patternFolders_->currentFolder()->current();
}

void Atelier::setBrushIndexes(const std::vector<int>& positions) {
    std::vector<UniqueID> uids;
    uids.reserve(positions.size());
    // Positions are translated through the brush library in order. With no current style, the list
    // is built and then discarded.
    for (int position : positions) uids.push_back(brushes_->UidAt(position));
    if (auto style = currentStyle()) style->setBrushes(uids);
}

bool Atelier::erase_selected_brushes() {
    auto style = currentStyle();
    if (!style) return false;
    std::vector<UniqueID> uids;
    style->getBrushes(uids);
    // Every selected brush is erased; the result says whether any was.
    bool erased = false;
    // The erase call comes before ||, so it runs for every identifier even after an earlier one
    // succeeded. Written the other way round, the short circuit would skip the rest.
    for (const UniqueID& uid : uids) erased = brushes_->erase(connection_, uid) || erased;
    return erased;
}

bool Atelier::add_brush(const std::string& path) {
    try {
        ImageRGBA picture;
        if (!oskaImageIO.loadImage(path, picture) || !picture.isValid()) return false;
        auto brush = std::make_shared<ImageRGBA>();
        // The brush is resampled to the library's maximum size and stored as grey levels. Any
        // exception from loading to adding returns false.
        picture.resample(brushes_->maxWidth, brushes_->maxHeight, Good, *brush);
        brush->toGrayScale();
        // Identifiers drawn from a clock seed can repeat; draw until the library has no such member.
        UniqueID uid(static_cast<int>(std::clock() % 10000));
        while (brushes_->exists(uid)) uid = UniqueID(0);
        brushes_->add(connection_, brush, uid, true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool Atelier::add_texture(const std::string&) { return false; }

void Atelier::addPreviewImage(const std::string& path) {
    auto picture = std::make_shared<ImageRGBA>();
    try {
        // A file that cannot be loaded is skipped silently.
        if (!oskaImageIO.loadImage(path, *picture) || !picture->isValid()) return;
    } catch (const std::exception&) {
        return;
    }
    previewImages_->addImage(picture);
}

// ---- painting -------------------------------------------------------------------------------

void Atelier::autoPaint(const Point<int>& point, float pressure) {
    auto style = currentStyle();
    // The style is looked up first, but nothing is painted without both a project and a style.
    if (!project_ || !style) return;
    project_->autoPaint(point, pressure, *style);
}

void Atelier::curvePaint(const PointsSequence<int>& points, float pressure) {
    auto style = currentStyle();
    if (!project_ || !style) return;
    // Freehand curves also pass the freehandRedux setting.
    project_->curvePaint(points, pressure, *style, settings.freehandRedux);
}

void Atelier::bezierPaint(const PointsSequence<int>& points, float pressure) {
    auto style = currentStyle();
    if (!project_ || !style) return;
    project_->bezierPaint(points, pressure, *style);
}

void Atelier::patternPaint(const Point<int>& point, float pressure) {
    auto style = currentStyle();
    auto pattern = currentPattern();
    if (!project_ || !style || !pattern) return;
    project_->patternPaint(point, pressure, *pattern, *style);
}

void Atelier::erasePaint(const Point<int>&, float) { throw std::runtime_error("not implemented"); }

// ---- browsers and display helpers -----------------------------------------------------------

void Atelier::resetBrushesBrowser() {
    // Each browser captures highlightColor when built, which is why setHighlightColor rebuilds all
    // of them.
    brushesBrowser_ = std::make_shared<BrushesBrowser>(std::make_shared<BrushesThumbInterface>(*this, brushes_), highlightColor);
}

void Atelier::resetTextureBrowser() {
    textureBrowser_ = std::make_shared<TextureBrowser>(std::make_shared<TextureThumbInterface>(*this, textures_), highlightColor);
}

void Atelier::resetPatternBrowser() {
    patternBrowser_ = std::make_shared<PatternBrowser>(
        std::make_shared<PatternThumbInterface>(*this, patternFolders_->currentFolder()), highlightColor);
}

// The colours browser is reset in place; the others are replaced by new objects.
void Atelier::resetColorsBrowser() { colorsBrowser_->resetColorsBrowser(); }

void Atelier::setHighlightColor(uint32_t color) {
    highlightColor = color;
    resetPatternBrowser();
    resetTextureBrowser();
    resetColorsBrowser();
    resetBrushesBrowser();
}

ImageRGBAPtr Atelier::blendedBalloon() const {
    auto picture = std::make_shared<ImageRGBA>(*balloon_);
    ImageRGBA solid(static_cast<int>(picture->width), static_cast<int>(picture->height));
    // colorMix is clamped to 0..1 and inverted into the overlay's top byte. For example, 0.25
    // gives lround(63.75) = 64 and a value of 191; 0 gives 255 and 1 gives 0.
    const long alpha = 255 - std::lround(255.0 * std::clamp(settings.colorMix, 0.0, 1.0));
    solid.clear((settings.solidColor & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha & 0xFF) << 24));
    picture->blend(0, 0, solid);
    return picture;
}

std::string Atelier::statusInfo() const {
    // Reports the empty text both without a project and without an undo queue.
    if (!project_ || !project_->undoQueue()) return "- empty project -";
    const auto& undo = *project_->undoQueue();
    return (boost::format("Undo Left:%1% / Redo Left: %2%") % undo.undoCount() % undo.redoCount()).str();
}

void Atelier::setupConfig() {
    // These statics are shared by every Pattern, so reading them again changes the sample size for
    // all patterns.
    Pattern::sampleWidth = preferences->asInteger("PatternSampleWidth");
    Pattern::sampleHeight = preferences->asInteger("PatternSampleHeight");
}

}  // namespace osk

/*
 * Every public constructor delegates to the private one, fills source_ (by swap, decoding,
 * loading, reading a native file or copying), builds result_ and, in most forms, writes the
 * workspace at once. setup then derives the feature map and creates the paint engine, handing it
 * the brushes, textures, source_, result_, features_, changed_ and settings_. Each paint call runs
 * beginPaint, one engine method and endPaint, which passes the changed area to the undo history
 * and marks the workspace unsaved. autosave rewrites the workspace file only when it is stale and
 * more than 15 seconds have passed since the last autosave.
 */
#include "domain/project.h"

#include <fstream>
#include <new>
#include <stdexcept>

#include "image/FeatureExtraction.h"
#include "image/FileReplace.h"
#include "image/OskaImageIO.h"
#include "objects/Pattern.h"
#include "objects/StockBitmaps.h"
#include "objects/style.h"
#include "rendering/PaintEngine.h"
#include "rendering/StrokeData.h"

namespace osk {

namespace {

// Combined with the workspace id and folder by WorkSpace::Name to give the workspace file's path.
const char* const kWorkspaceFile = "project.cvn";

}  // namespace

// Every public form starts here: the workspace row first, so it is erased again when a form fails.
Project::Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection,
                 StockBitmapsPtr brushes, StockBitmapsPtr textures, ApplySettings& settings)
    : workspace_(workspaceFolder.empty() ? nullptr : std::make_unique<WorkSpace>(connection)),
      workspaceFolder_(workspaceFolder),
      brushes_(std::move(brushes)),
      textures_(std::move(textures)),
      changed_(Rect<int>::Empty),
      settings_(settings) {}

Project::Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection,
                 StockBitmapsPtr brushes, StockBitmapsPtr textures, ImageRGBA& image, ApplySettings& settings,
                 bool undo, bool paintOnSameImage, unsigned background)
    : Project(workspaceFolder, connection, std::move(brushes), std::move(textures), settings) {
    // The swap takes over the caller's pixels without copying them.
    source_.swap(image);
    makeResult(undo, paintOnSameImage, background);
    saveWorkSpace();
}

Project::Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection,
                 StockBitmapsPtr brushes, StockBitmapsPtr textures, const MallocMem<void>& encoded,
                 ApplySettings& settings, bool undo, bool paintOnSameImage, unsigned background)
    : Project(workspaceFolder, connection, std::move(brushes), std::move(textures), settings) {
    oskaImageIO.memToImage(source_, encoded);
    makeResult(undo, paintOnSameImage, background);
    saveWorkSpace();
}

Project::Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection,
                 StockBitmapsPtr brushes, StockBitmapsPtr textures, const std::string& picturePath,
                 ApplySettings& settings, bool undo, bool paintOnSameImage, unsigned background)
    : Project(workspaceFolder, connection, std::move(brushes), std::move(textures), settings) {
    // A failed load must not leave a half-read image behind, so source_ is replaced by an empty
    // one; makeResult then leaves result_ empty too, unless paintOnSameImage copies the empty
    // photograph.
    if (!oskaImageIO.loadImage(picturePath, source_)) {
        ImageRGBA empty;
        source_.swap(empty);
    }
    makeResult(undo, paintOnSameImage, background);
}

Project::Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection,
                 StockBitmapsPtr brushes, StockBitmapsPtr textures, const std::string& nativePath,
                 ApplySettings& settings, bool undo)
    : Project(workspaceFolder, connection, std::move(brushes), std::move(textures), settings) {
    readNative(nativePath);
    // Created after readNative so the history starts from the loaded painting.
    if (undo) undo_ = std::make_shared<UndoQueue>(result_);
    saveWorkSpace();
}

Project::Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection,
                 StockBitmapsPtr brushes, StockBitmapsPtr textures, const ImageRGBA& source,
                 const ImageRGBA& result, ApplySettings& settings, bool undo)
    : Project(workspaceFolder, connection, std::move(brushes), std::move(textures), settings) {
    // The engine, the undo history and the blends all read both images at the same positions.
    if (source.width != result.width || source.height != result.height)
        throw std::invalid_argument("The photograph and the painting differ in size");
    source_ = source;
    result_ = result;
    if (undo) undo_ = std::make_shared<UndoQueue>(result_);
    saveWorkSpace();
}

Project::~Project() = default;

// Three cases: painting on the photograph copies it; otherwise a valid 800x600 photograph gives an
// 800x600 result cleared to background; an invalid photograph leaves result_ as it was.
void Project::makeResult(bool undo, bool paintOnSameImage, unsigned background) {
    if (paintOnSameImage) {
        result_ = source_;
    } else if (source_.isValid()) {
        result_.setSize(static_cast<int>(source_.width), static_cast<int>(source_.height));
        result_.clear(background);
    }
    if (undo) undo_ = std::make_shared<UndoQueue>(result_);
}

// The old engine is dropped first, so a failure leaves none. Features are built in a local image
// and swapped in only on success. An empty progress callback is replaced by one that always
// returns false. Every exception is turned into false.
bool Project::setup(const ProgressCallback& progress) {
    engine_.reset();
    try {
        ImageRGBA features;
        extractFeatures(source_, features, progress ? progress : [](int) { return false; });
        features_.swap(features);
        engine_ = std::make_shared<PaintEngine>(brushes_, textures_, source_, result_, features_, changed_, settings_,
                                                false);
    } catch (...) {
        return false;
    }
    return true;
}

// A project without an engine (setup not run or failed) paints nothing and reports no change.
bool Project::beginPaint() {
    // Emptied before each stroke so that endPaint sees only the area left in changed_ by this
    // call.
    changed_ = Rect<int>(Rect<int>::Empty);
    return static_cast<bool>(engine_);
}

void Project::endPaint() {
    // An empty area adds no undo step, but the project still counts as modified and the workspace
    // as stale.
    if (undo_ && changed_.isValid()) undo_->addRect(changed_);
    modified_ = true;
    workspaceSaved_ = false;
}

void Project::autoPaint(const Point<int>& point, float pressure, const Style& style) {
    if (!beginPaint()) return;
    // The algorithm is set on every call because the engine keeps the last one, and curvePaint
    // sets a different one.
    engine_->algorithm = StrokeRenderer::BitmapStroke;
    engine_->autoPaint(style, point, pressure);
    endPaint();
}

void Project::bezierPaint(const PointsSequence<int>& points, float pressure, const Style& style) {
    if (!beginPaint()) return;
    engine_->algorithm = StrokeRenderer::BitmapStroke;
    engine_->bezierPaint(style, points, pressure);
    endPaint();
}

void Project::curvePaint(const PointsSequence<int>& points, float pressure, const Style& style, double redux) {
    if (!beginPaint()) return;
    engine_->algorithm = StrokeRenderer::BitmapNew;
    engine_->curvePaint(style, points, pressure, redux);
    endPaint();
}

void Project::patternPaint(const Point<int>& point, float pressure, const Pattern& pattern, const Style& style) {
    if (!beginPaint()) return;
    engine_->patternPaint(style, point, pressure, pattern);
    endPaint();
}

// Full-size blend of the painting with the photograph at the given alpha; null while there is no
// painting.
ImageRGBAPtr Project::blendedImage(unsigned char alpha) const {
    if (!result_.isValid()) return nullptr;
    return std::make_shared<ImageRGBA>(result_, source_, alpha, result_.extent());
}

ImageRGBAPtr Project::blendedImage(const Rect<int>& rect, unsigned char alpha) const {
    return result_.copy(source_, alpha, rect);
}

ImageRGBAPtr Project::sourceImage() const { return std::make_shared<ImageRGBA>(source_); }
ImageRGBAPtr Project::resultImage() const { return std::make_shared<ImageRGBA>(result_); }
ImageRGBAPtr Project::sourceImage(const Rect<int>& rect) const { return source_.copy(rect); }
ImageRGBAPtr Project::resultImage(const Rect<int>& rect) const { return result_.copy(rect); }

std::time_t Project::now() const { return clock_ ? clock_() : std::time(nullptr); }

// With the last autosave at 100 s, a check at 115 s gives 15, not more than 15, so no save
// happens; at 116 s it saves, provided the workspace is stale.
bool Project::needAutosave() const { return std::difftime(now(), lastAutosave_) > 15.0 && !workspaceSaved_; }

void Project::autosave() {
    if (!needAutosave()) return;
    saveWorkSpace();
    lastAutosave_ = now();
}

bool Project::saveWorkSpace() {
    // Nothing to do when the file already matches the painting or when there is no workspace.
    if (workspaceSaved_ || !workspace_) return true;
    try {
        saveNative(workspaceFileName());
    } catch (const std::bad_alloc&) {
        // Running out of memory is passed on, unlike write errors.
        throw;
    } catch (const std::exception&) {
        // The workspace is crash insurance only: painting goes on, and the next save tries again.
        return false;
    }
    // Set only after a successful write, so a failure makes the next call try again.
    workspaceSaved_ = true;
    return true;
}

std::string Project::workspaceFileName() const {
    // Empty without a workspace.
    return workspace_ ? WorkSpace::Name(workspace_->id(), workspaceFolder_, kWorkspaceFile) : std::string();
}

void Project::saveNative(const std::string& path) const {
    // The photograph is written before the painting, the order readNative reads them in; the
    // lambda fails if either write fails.
    const bool written = replaceFile(path, [this](std::ostream& out) {
        return writeRawRGBAImage(out, source_) && writeRawRGBAImage(out, result_);
    });
    if (!written) throw std::runtime_error("Error writing workspace file");
}

void Project::readNative(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    ImageRGBA source, result;
    // Rejects a missing file, a truncated image or a size mismatch. Both images are read into
    // locals and swapped in only afterwards, so a failure keeps the current images.
    if (!in || !readRawRGBAImage(in, source) || !readRawRGBAImage(in, result) || source.width != result.width ||
        source.height != result.height)
        throw std::runtime_error("Invalid file format");
    source_.swap(source);
    result_.swap(result);
}

void Project::save(const std::string&) const { throw std::runtime_error("not implemented yet!"); }

}  // namespace osk

// One open painting: the photograph, the painting, the feature map, the paint engine,
// the undo history and the workspace that mirrors it on disk.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "algo/PointsSequence.h"
#include "domain/undoQueue.h"
#include "domain/workspace.h"
#include "image/FeatureExtraction.h"
#include "image/ImageRGBA.h"

namespace sqlite3x {
class sqlite3_connection;
}

namespace osk {

class StockBitmaps;
class PaintEngine;
class Pattern;
class Style;
struct ApplySettings;

using StockBitmapsPtr = std::shared_ptr<StockBitmaps>;

// A project made with an empty workspace folder keeps no workspace row or file:
// nothing could recover it (a command-line run).
class Project {
public:
    // Receives the feature extraction's percentages.
    using ProgressCallback = osk::ProgressCallback;

    // The caller's image becomes the photograph (the caller is left with an empty image).
    Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection, StockBitmapsPtr brushes,
            StockBitmapsPtr textures, ImageRGBA& image, ApplySettings& settings, bool undo, bool paintOnSameImage,
            unsigned background);
    // The photograph is decoded from an encoded image file held in memory.
    Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection, StockBitmapsPtr brushes,
            StockBitmapsPtr textures, const MallocMem<void>& encoded, ApplySettings& settings, bool undo,
            bool paintOnSameImage, unsigned background);
    // The photograph is loaded from a picture file; a file that cannot be read leaves empty images.
    Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection, StockBitmapsPtr brushes,
            StockBitmapsPtr textures, const std::string& picturePath, ApplySettings& settings, bool undo,
            bool paintOnSameImage, unsigned background);
    // Photograph and painting are read from a native workspace file; "Invalid file format" otherwise.
    Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection, StockBitmapsPtr brushes,
            StockBitmapsPtr textures, const std::string& nativePath, ApplySettings& settings, bool undo);
    // Copies of the two images; std::invalid_argument when their sizes differ.
    Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection, StockBitmapsPtr brushes,
            StockBitmapsPtr textures, const ImageRGBA& source, const ImageRGBA& result, ApplySettings& settings,
            bool undo);
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Computes the feature map and creates the paint engine; false (no engine) when anything fails.
    bool setup(const ProgressCallback& progress);
    bool isSetUp() const { return static_cast<bool>(engine_); }

    void autoPaint(const Point<int>& point, float pressure, const Style& style);
    void bezierPaint(const PointsSequence<int>& points, float pressure, const Style& style);
    void curvePaint(const PointsSequence<int>& points, float pressure, const Style& style, double redux);
    void patternPaint(const Point<int>& point, float pressure, const Pattern& pattern, const Style& style);

    ImageRGBAPtr blendedImage(unsigned char alpha) const;
    ImageRGBAPtr blendedImage(const Rect<int>& rect, unsigned char alpha) const;
    ImageRGBAPtr sourceImage() const;
    ImageRGBAPtr resultImage() const;
    ImageRGBAPtr sourceImage(const Rect<int>& rect) const;
    ImageRGBAPtr resultImage(const Rect<int>& rect) const;

    int width() const { return static_cast<int>(source_.width); }
    int height() const { return static_cast<int>(source_.height); }
    bool modified() const { return modified_; }
    void setModified(bool value) { modified_ = value; }
    bool workspaceSaved() const { return workspaceSaved_; }
    void setWorkspaceSaved(bool value) { workspaceSaved_ = value; }

    bool needAutosave() const;
    void autosave();
    // Writes the workspace file when it does not hold the current state; false when writing failed.
    bool saveWorkSpace();
    std::string workspaceFileName() const;
    // Writes both images to a native workspace file. The file is replaced only once the new one is
    // complete, so a failed write leaves the previous file intact. Throws std::runtime_error on failure.
    void saveNative(const std::string& path) const;
    void save(const std::string& path) const;

    const Rect<int>& changedRect() const { return changed_; }
    const std::shared_ptr<UndoQueue>& undoQueue() const { return undo_; }
    ImageRGBA& result() { return result_; }
    const ImageRGBA& source() const { return source_; }
    const ImageRGBA& features() const { return features_; }
    const std::shared_ptr<PaintEngine>& engine() const { return engine_; }

    // Test hook: the wall clock used by autosave, in seconds.
    void setClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

private:
    Project(const std::string& workspaceFolder, sqlite3x::sqlite3_connection& connection, StockBitmapsPtr brushes,
            StockBitmapsPtr textures, ApplySettings& settings);
    void makeResult(bool undo, bool paintOnSameImage, unsigned background);
    void readNative(const std::string& path);
    bool beginPaint();
    void endPaint();
    // The wall clock, or the test clock when one is set.
    std::time_t now() const;

    std::unique_ptr<WorkSpace> workspace_;  // none without a workspace folder
    std::string workspaceFolder_;
    StockBitmapsPtr brushes_;
    StockBitmapsPtr textures_;
    std::shared_ptr<PaintEngine> engine_;
    ImageRGBA source_;
    ImageRGBA result_;
    ImageRGBA features_;
    Rect<int> changed_;
    std::shared_ptr<UndoQueue> undo_;
    ApplySettings& settings_;
    bool modified_ = false;
    std::time_t lastAutosave_ = 0;
    bool workspaceSaved_ = false;
    std::function<std::time_t()> clock_;
};

}  // namespace osk

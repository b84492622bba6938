// The application core: the one object that holds the open database, the folders
// of styles and patterns, the brush and texture libraries, the preview images, the
// thumbnail browsers, the painting settings and the current project. The desktop
// shell and the command line reach everything else through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "algo/PointsSequence.h"
#include "db/sqlite/sqlite3x.h"
#include "image/ImageRGBA.h"
#include "rendering/StrokeData.h"

namespace osk {

class Style;
class Pattern;
class Project;
class StockBitmaps;
class PreviewImages;
class BrushesThumbInterface;
class TextureThumbInterface;
class PatternThumbInterface;
class ThumbnailColorsBrowser;
template <class T>
class Folders;
template <class T>
class ThumbnailsBrowser;

class Atelier {
public:
    using ProgressCallback = std::function<bool(int)>;
    // Shows the project options to the user: size, paint on the photograph or on a
    // background colour. False when the user cancelled.
    using AskOptions = std::function<bool(int& width, int& height, bool& paintOnSameImage, unsigned& background)>;
    // Receives the workspace file a crashed session left; true to recover it.
    using ConfirmRecovery = std::function<bool(const std::string& file)>;

    using BrushesBrowser = ThumbnailsBrowser<BrushesThumbInterface>;
    using TextureBrowser = ThumbnailsBrowser<TextureThumbInterface>;
    using PatternBrowser = ThumbnailsBrowser<PatternThumbInterface>;

    Atelier(const std::string& databasePath, unsigned previewWidth, unsigned previewHeight);
    ~Atelier();
    Atelier(const Atelier&) = delete;
    Atelier& operator=(const Atelier&) = delete;

    // Projects.
    Project& project();
    bool isProjectOpened() const { return static_cast<bool>(project_); }
    std::shared_ptr<Project> projectPtr() const { return project_; }
    void close();
    void newProject(const std::string& workspaceDir, ImageRGBA& image, float scale, bool undo, bool paintOnSameImage,
                    unsigned background);
    void newProject(const std::string& workspaceDir, ImageRGBA& image, int width, int height, float scale, bool undo,
                    bool paintOnSameImage, unsigned background);
    bool newProject(const std::string& workspaceDir, ImageRGBA& image, float scale, bool undo,
                    const AskOptions& askOptions);
    bool newProject(const std::string& workspaceDir, const std::string& imagePath, float scale, bool undo,
                    const AskOptions& askOptions);
    void newProject(const std::string& workspaceDir, const std::string& imagePath, float scale, bool undo,
                    bool paintOnSameImage);
    void newProject(const std::string& workspaceDir, const void* bytes, std::size_t length, float scale, bool undo,
                    bool paintOnSameImage);
    bool checkForCrash();
    bool recoverFromWorkspace(const std::string& folder, float scale, bool undo, const ConfirmRecovery& confirm);
    void newProjectFromWorkspace(const std::string& folder, const std::string& file, float scale, bool undo);

    // Content and selection.
    std::shared_ptr<Style> currentStyle();
    std::shared_ptr<Pattern> currentPattern();
    Folders<Style>& styleFolders() { return *styleFolders_; }
    Folders<Pattern>& patternFolders() { return *patternFolders_; }
    const std::shared_ptr<StockBitmaps>& brushes() const { return brushes_; }
    const std::shared_ptr<StockBitmaps>& textures() const { return textures_; }
    const std::shared_ptr<StockBitmaps>& thirdLibrary() const { return thirdLibrary_; }
    PreviewImages& previewImages() { return *previewImages_; }
    void setBrushIndexes(const std::vector<int>& positions);
    bool erase_selected_brushes();
    bool add_brush(const std::string& path);
    bool add_texture(const std::string& path);
    void addPreviewImage(const std::string& path);

    // Painting entry points of the tools; nothing happens without an open project.
    void autoPaint(const Point<int>& point, float pressure);
    void curvePaint(const PointsSequence<int>& points, float pressure);
    void bezierPaint(const PointsSequence<int>& points, float pressure);
    void patternPaint(const Point<int>& point, float pressure);
    void erasePaint(const Point<int>& point, float pressure);

    // Browsers and display helpers.
    std::shared_ptr<BrushesBrowser> brushesBrowser() const { return brushesBrowser_; }
    std::shared_ptr<TextureBrowser> textureThumbsBrowser() const { return textureBrowser_; }
    std::shared_ptr<PatternBrowser> patternThumbsBrowser() const { return patternBrowser_; }
    std::shared_ptr<ThumbnailColorsBrowser> colorsThumbsBrowser() const { return colorsBrowser_; }
    void resetBrushesBrowser();
    void resetTextureBrowser();
    void resetPatternBrowser();
    void resetColorsBrowser();
    void setHighlightColor(uint32_t color);
    ImageRGBAPtr blendedBalloon() const;
    std::string statusInfo() const;
    void setFreehandReduxValue(double value) { settings.freehandRedux = value; }
    void setFreehandSmooth(bool flag) { settings.freehandSmooth = flag; }
    sqlite3x::sqlite3_connection& dbCon() { return connection_; }
    void setupConfig();

    // Database versions, used by start-up before any core exists.
    static int minDbVersion() { return 1; }
    static bool dbVersionTableExists(sqlite3x::sqlite3_connection& connection);
    static int dbVersion(sqlite3x::sqlite3_connection& connection);
    static bool isDataBaseOld(const std::string& path);
    static bool migrateDB(const std::string& oldPath, const std::string& newPath);
    static void copyTable(const std::string& oldPath, const std::string& newPath, const std::string& table,
                          const std::string& columnDeclarations, const std::string& columnList);

private:
    sqlite3x::sqlite3_connection connection_;
    std::unique_ptr<Folders<Pattern>> patternFolders_;
    std::unique_ptr<Folders<Style>> styleFolders_;
    std::shared_ptr<StockBitmaps> brushes_;
    std::shared_ptr<StockBitmaps> textures_;
    std::shared_ptr<StockBitmaps> thirdLibrary_;
    std::unique_ptr<PreviewImages> previewImages_;
    std::shared_ptr<TextureBrowser> textureBrowser_;
    std::shared_ptr<PatternBrowser> patternBrowser_;
    std::shared_ptr<ThumbnailColorsBrowser> colorsBrowser_;
    std::shared_ptr<BrushesBrowser> brushesBrowser_;
    std::shared_ptr<Project> project_;

public:
    ProgressCallback m_progressCallback;
    // The style panel's advanced window is open: the style preview keeps painting.
    bool showingAdvancedSettings = false;
    ApplySettings settings;
    uint32_t highlightColor = 0x7FFF0044;
    unsigned previewWidth;
    unsigned previewHeight;

private:
    ImageRGBAPtr balloon_;
};

extern std::shared_ptr<Atelier> atelierGlobal;

}  // namespace osk

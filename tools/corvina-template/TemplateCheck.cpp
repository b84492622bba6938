/*
 * Checks a template database and gathers one line of text per problem instead of stopping at the
 * first one. A Checker bound to the connection runs eight groups of checks in a fixed order, and
 * each group is guarded so that a thrown exception becomes one more problem. Earlier groups fill
 * state that later groups read: the parameter table, the stock bitmap libraries, the folder types,
 * the first style folder and the preview ids. The style and pattern groups judge each row against
 * that state. rangedStyleColumns pairs style columns with parameter entries and serves both the
 * parameter group and the style group.
 */
#include "TemplateCheck.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "db/SqlHelper.h"
#include "db/UniqueID.h"
#include "domain/preferences.h"
#include "image/FeatureExtraction.h"
#include "objects/Pattern.h"
#include "objects/StockBitmaps.h"
#include "objects/parameters.h"
#include "objects/style.h"

namespace corvina_template {

namespace {

// Values of folders.type: styles must sit in a type-0 folder and patterns in a type-1 folder.
constexpr int kStyleFolder = 0;
constexpr int kPatternFolder = 1;

// Columns the program reads into a byte.
const char* const kByteColumns[] = {"alpha",    "softness", "satVar",     "hueVar",      "lightVar",
                                    "satShift", "hueShift", "lightShift", "borderLimit", "intensityRamp"};

// Enumeration columns and the number of values the program knows.
const std::pair<const char*, int> kEnumColumns[] = {
    {"brushMode", 2}, {"colorMode", 3}, {"blendMode", 3}, {"bristleBrushType", 5}};
// The colorMode value that needs a palette, checked against each style's multicolorCount.
constexpr int kMultiColors = 2;

// Holds the state that passes between groups, and templateProblems builds a fresh one for each
// call.
class Checker {
public:
    explicit Checker(sqlite3x::sqlite3_connection& connection) : connection_(connection) {}

    std::vector<std::string> run() {
        step("db_version", [&] { checkVersion(); });
        step("config", [&] { checkConfig(); });
        step("params", [&] { checkParams(); });
        step("stock bitmaps", [&] { checkLibraries(); });
        step("folders", [&] { checkFolders(); });
        step("previewImages", [&] { checkPreviews(); });
        step("styles", [&] { checkStyles(); });
        step("patterns", [&] { checkPatterns(); });
        return problems_;
    }

private:
    // Runs one group of checks; an exception is one more problem, and the other groups still run.
    void step(const std::string& what, const std::function<void()>& check) {
        // Only std::exception and its subclasses are caught here, and whatever the group reported
        // before throwing stays in problems_.
        try {
            check();
        } catch (const std::exception& e) {
            problem(what + ": " + e.what());
        }
    }

    void problem(const std::string& text) { problems_.push_back(text); }

    void checkVersion() {
        // The count comes first, so an empty table is reported by the first test before any
        // version is read.
        if (connection_.executeint("SELECT count(*) FROM db_version;") == 0 ||
            connection_.executeint("SELECT version FROM db_version;") < 1)
            problem("db_version: the first row must hold a version of 1 or more");
    }

    void checkConfig() {
        const osk::Preferences preferences(connection_);
        // Each key is tried on its own, so a missing or unreadable key does not hide the other. A
        // PatternSampleWidth of 0 gives "config: PatternSampleWidth must be positive".
        for (const char* key : {"PatternSampleWidth", "PatternSampleHeight"}) {
            try {
                if (preferences.asInteger(key) < 1) problem(std::string("config: ") + key + " must be positive");
            } catch (const std::exception& e) {
                problem(std::string("config: ") + key + ": " + e.what());
            }
        }
    }

    void checkParams() {
        parameters_ = std::make_unique<osk::Parameters>(connection_);
        for (const osk::Parameter& p : parameters_->descriptors())
            if (!(p.min <= p.def && p.def <= p.max))
                problem("params: " + p.categ + "/" + p.name + ": def outside min..max");
        for (const RangedColumn& ranged : rangedStyleColumns()) {
            osk::Parameter found;
            if (!parameters_->find(ranged.categ, ranged.name, found))
                problem(std::string("params: no row for ") + ranged.categ + "/" + ranged.name);
        }
    }

    void checkLibraries() {
        // Libraries 1 and 2 are checked below as brushes and textures, while library 3 only has to
        // construct without throwing.
        for (int id = 1; id <= 3; ++id) libraries_[id] = std::make_shared<osk::StockBitmaps>(connection_, id);
        sqlite3x::sqlite3_command items(connection_,
                                        std::string("SELECT `UID`, count(*) FROM stockBitmapItems GROUP BY `UID`;"));
        sqlite3x::sqlite3_cursor cursor = items.executecursor();
        // Rows are grouped by UID text across all libraries, so a count above 1 means the same
        // text appears in more than one row, in the same set or in different sets.
        while (cursor.step()) {
            const std::string text = cursor.getstring(0);
            // The program deletes a member by its lower-case text, in every set at once.
            if (text.size() != 32 || osk::createUID(text).asString() != text)
                problem("stockBitmapItems: '" + text + "' is not 32 lower-case hexadecimal digits");
            if (cursor.getint(1) > 1) problem("stockBitmapItems: " + text + " is stored more than once");
        }
        const osk::StockBitmaps& brushes = *libraries_[1];
        if (brushes.count() == 0) problem("stock bitmaps: library 1 holds no brush");
        for (const auto& member : brushes.bitmaps) {
            const osk::ImageRGBA& brush = *member.second;
            if (!brushes.checkSize(brush))
                problem("brush " + member.first.asString() + " lies outside the size limits");
            // A pixel is grey when its three low bytes are equal, and the top byte is not
            // compared. For example, 0xFF808080 passes and 0xFF808081 fails. Only the first
            // failing pixel of a brush is reported.
            for (size_t i = 0; i < brush.pixelCount(); ++i) {
                const uint32_t p = brush.pixels[i];
                if ((p & 0xFF) != (p >> 8 & 0xFF) || (p & 0xFF) != (p >> 16 & 0xFF)) {
                    problem("brush " + member.first.asString() + " is not grey");
                    break;
                }
            }
        }
        if (libraries_[2]->count() == 0) problem("stock bitmaps: library 2 holds no texture");
        for (const auto& member : libraries_[2]->bitmaps)
            // The texture browser shows the top-left 97 x 97 pixels as they stand.
            if (member.second->width < 97 || member.second->height < 97)
                problem("texture " + member.first.asString() + " is smaller than 97 x 97");
    }

    // Fills folderTypes_ and firstStyleFolder_ for the later groups. The query has no ORDER BY, so
    // "first" means the first style folder the query returns.
    void checkFolders() {
        sqlite3x::sqlite3_command list(connection_, std::string("SELECT `id`, `type` FROM folders;"));
        sqlite3x::sqlite3_cursor cursor = list.executecursor();
        while (cursor.step()) {
            const int id = cursor.getint(0);
            folderTypes_[id] = cursor.getint(1);
            if (folderTypes_[id] == kStyleFolder && firstStyleFolder_ < 0) firstStyleFolder_ = id;
            std::string name;
            osk::ImageRGBA small, big;
            // Both icons are bound along with the name, so each folder's icons are read as part of
            // the check.
            osk::QueryOne folder(connection_, "SELECT `name`, `icon_small`, `icon_big` FROM folders WHERE id = " +
                                                  std::to_string(id) + ";");
            folder.bind(name);
            folder.bind(small);
            folder.bind(big);
            folder.execute();
            if (name.empty()) problem("folders: folder " + std::to_string(id) + " has no name");
        }
        if (firstStyleFolder_ < 0) problem("folders: there is no style folder (type 0)");
        if (std::none_of(folderTypes_.begin(), folderTypes_.end(),
                         [](const auto& f) { return f.second == kPatternFolder; }))
            problem("folders: there is no pattern folder (type 1)");
        // The category bar selects folder 3 at start-up, and the program starts in the first style folder.
        if (firstStyleFolder_ != 3) problem("folders: folder 3 must be the first style folder");
    }

    // Recomputes each photo's feature map with extractFeatures and compares it byte for byte, at
    // four bytes per pixel, with the stored one.
    void checkPreviews() {
        std::vector<int> ids;
        std::vector<osk::ImageRGBAPtr> originals, features;
        osk::QueryMany rows(connection_, "SELECT `id`,`original`,`feature` FROM `previewImages`;");
        rows.bind(ids);
        rows.bind(originals);
        rows.bind(features);
        rows.execute();
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::string which = "previewImages " + std::to_string(ids[i]) + ": ";
            const osk::ImageRGBA& original = *originals[i];
            if (original.width != kPreviewWidth || original.height != kPreviewHeight)
                problem(which + "the photo is not 460 x 360");
            osk::ImageRGBA expected;
            osk::extractFeatures(original, expected, [](int) { return false; });
            // The program trusts a stored feature map of the right size and never recomputes it.
            const osk::ImageRGBA& feature = *features[i];
            if (feature.width != expected.width || feature.height != expected.height ||
                std::memcmp(feature.pixels, expected.pixels, expected.pixelCount() * 4) != 0)
                problem(which + "the feature map is not the engine's own for the photo");
            // The id is recorded even when the photo or its feature map failed, so a style naming
            // it is not reported a second time.
            previewIds_.insert(ids[i]);
        }
        if (!previewIds_.count(1)) problem("previewImages: there is no photo with id 1, the one new styles start with");
    }

    void checkStyles() {
        // Result positions: 0 to 6 are the fixed columns, 7 to 26 the 20 ranged columns, 27 to 36
        // the byte columns and 37 to 40 the enumerations. The counter below depends on this order.
        // Columns such as alpha appear in two lists and are selected and checked twice.
        std::string columns = "`id`, `folder_id`, `name`, `textureUID`, `brushUID`, `previewImage_id`, `scanWidth`";
        for (const RangedColumn& ranged : rangedStyleColumns()) columns += std::string(", `") + ranged.column + "`";
        for (const char* byte : kByteColumns) columns += std::string(", `") + byte + "`";
        for (const auto& enumeration : kEnumColumns) columns += std::string(", `") + enumeration.first + "`";
        sqlite3x::sqlite3_command list(connection_, "SELECT " + columns + " FROM styles ORDER BY id;");
        sqlite3x::sqlite3_cursor cursor = list.executecursor();
        std::map<int, int> stylesPerFolder;
        while (cursor.step()) {
            const std::string which = "style '" + cursor.getstring(2) + "': ";
            try {
                // The style is built only to see whether it loads, and a failure does not stop the
                // other checks on the row.
                osk::Style(connection_, cursor.getint(0));
            } catch (const std::exception& e) {
                problem(which + "does not load: " + e.what());
            }
            checkSamplePicture(which, cursor.getint(0));
            const int folder = cursor.getint(1);
            const auto type = folderTypes_.find(folder);
            if (type == folderTypes_.end() || type->second != kStyleFolder)
                problem(which + "its folder is no style folder");
            // Counted even when the folder is wrong, so the per-folder minimum below counts every
            // row that names the folder.
            ++stylesPerFolder[folder];
            checkMember(which + "texture", cursor.getstring(3), 2);
            checkMember(which + "brush", cursor.getstring(4), 1);
            if (!previewIds_.count(cursor.getint(5))) problem(which + "its previewImage_id names no preview photo");
            // A narrower band samples no line, and every stroke would be skipped.
            if (cursor.getdouble(6) < 1.0) problem(which + "scanWidth is below 1");
            int column = 7;
            for (const RangedColumn& ranged : rangedStyleColumns()) {
                const double value = cursor.getdouble(column++);
                // Skipped when checkParams could not build the table, so a broken table is not
                // reported once per style.
                if (parameters_ && !parameters_->checkValue(ranged.categ, ranged.name, value))
                    problem(which + ranged.column + " lies outside its parameter range");
            }
            for (const char* byte : kByteColumns) {
                const int value = cursor.getint(column++);
                if (value < 0 || value > 255) problem(which + byte + " does not fit a byte");
            }
            for (const auto& enumeration : kEnumColumns) {
                const int value = cursor.getint(column++);
                if (value < 0 || value >= enumeration.second)
                    problem(which + enumeration.first + " is not a known value");
                // Without colours, MultiColors paints every stroke grey.
                if (std::string(enumeration.first) == "colorMode" && value == kMultiColors &&
                    osk::Style(connection_, cursor.getint(0)).settings.color.multicolorCount == 0)
                    problem(which + "paints MultiColors without a palette");
            }
        }
        // operator[] yields 0 for a style folder that no style names, so an empty folder is
        // reported as well.
        for (const auto& folder : folderTypes_)
            if (folder.second == kStyleFolder && stylesPerFolder[folder.first] < 2)
                // The style panel refuses to delete the last style of a folder.
                problem("styles: folder " + std::to_string(folder.first) + " holds fewer than 2 styles");
    }

    // No picture is fine (the program paints one when it is first shown); a
    // picture must decode at the preview size.
    void checkSamplePicture(const std::string& which, int styleId) {
        // An ImageRGBA that stays invalid after the query counts as no picture and passes.
        osk::ImageRGBA picture;
        try {
            osk::QueryOne query(connection_,
                                "SELECT `previewImage` FROM styles WHERE id = " + std::to_string(styleId) + ";");
            query.bind(picture);
            query.execute();
        } catch (const std::exception& e) {
            problem(which + "its sample picture does not decode: " + e.what());
            return;
        }
        if (picture.isValid() && (picture.width != kPreviewWidth || picture.height != kPreviewHeight))
            problem(which + "its sample picture is not 460 x 360");
    }

    // Says nothing when the library is missing or did not load, so a load failure already reported
    // under "stock bitmaps" is not repeated for every style. A null UID counts as absent from the
    // library.
    void checkMember(const std::string& which, const std::string& text, int library) {
        const auto set = libraries_.find(library);
        if (set == libraries_.end() || !set->second) return;
        try {
            const osk::UniqueID uid = osk::createUID(text);
            if (uid.isNull() || !set->second->exists(uid))
                problem(which + " " + text + " is not in library " + std::to_string(library));
        } catch (const std::exception& e) {
            problem(which + " '" + text + "': " + e.what());
        }
    }

    // Only patterns that load count toward a folder's minimum. For example, a pattern folder of 4
    // patterns where 2 fail to load counts 2 and is reported.
    void checkPatterns() {
        std::vector<int> ids, folders;
        osk::QueryMany rows(connection_, "SELECT `id`, `folder_id` FROM patterns ORDER BY id;");
        rows.bind(ids);
        rows.bind(folders);
        rows.execute();
        std::map<int, int> loadablePerFolder;
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::string which = "pattern " + std::to_string(ids[i]) + ": ";
            const auto type = folderTypes_.find(folders[i]);
            if (type == folderTypes_.end() || type->second != kPatternFolder)
                problem(which + "its folder is no pattern folder");
            try {
                const osk::Pattern pattern(connection_, ids[i]);
                // The pattern editor holds at most five variants.
                if (pattern.frames.size() > 5) problem(which + "has more than 5 frames");
                for (const auto& frame : pattern.frames)
                    for (const auto& stroke : frame)
                        if (stroke.size() < 2) problem(which + "has a stroke of fewer than 2 points");
                // Reached even after a frame or stroke problem, so such a pattern still counts
                // toward its folder.
                ++loadablePerFolder[folders[i]];
            } catch (const std::exception& e) {
                problem(which + "does not load: " + e.what());
            }
        }
        for (const auto& folder : folderTypes_)
            if (folder.second == kPatternFolder && loadablePerFolder[folder.first] < 3)
                // The pattern browser refuses to delete a pattern from a folder of fewer than 3.
                problem("patterns: folder " + std::to_string(folder.first) + " holds fewer than 3 patterns that load");
    }

    sqlite3x::sqlite3_connection& connection_;
    std::vector<std::string> problems_;
    std::unique_ptr<osk::Parameters> parameters_;
    std::map<int, std::shared_ptr<osk::StockBitmaps>> libraries_;
    std::map<int, int> folderTypes_;
    // Stays at -1 until checkFolders meets a type-0 folder.
    int firstStyleFolder_ = -1;
    std::set<int> previewIds_;
};

}  // namespace

const std::vector<RangedColumn>& rangedStyleColumns() {
    static const std::vector<RangedColumn> columns = {
        {"renderScale", "global", "renderScale"},
        {"lineLength", "basic", "length"},
        {"renderWidth", "basic", "width"},
        {"alpha", "basic", "alpha"},
        {"penWidth", "basic", "penWidth"},
        {"noise", "basic", "noise"},
        {"textureScale", "texture", "scale"},
        {"textureThickness", "texture", "thickness"},
        {"azimuth", "3D", "azimuth"},
        {"elevation", "3D", "elevation"},
        {"width45", "3D", "width45"},
        {"softness", "3D", "softness"},
        {"satVar", "color", "s_var"},
        {"hueVar", "color", "h_var"},
        {"lightVar", "color", "l_var"},
        {"satShift", "color", "satShift"},
        {"hueShift", "color", "hueShift"},
        {"lightShift", "color", "lightShift"},
        {"intensityRamp", "penandink", "ramp"},
        {"freq", "penandink", "freq"},
    };
    return columns;
}

// A fresh Checker per call, so no state carries over from one database to the next.
std::vector<std::string> templateProblems(sqlite3x::sqlite3_connection& connection) {
    return Checker(connection).run();
}

}  // namespace corvina_template

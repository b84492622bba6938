/*
 * Builds the template database from the text records in a data directory. Builder::build runs
 * fixed steps: schema, config, parameters, stock bitmaps, folders, previews, styles, patterns.
 * Later steps look up what earlier ones stored in libraries_, folders_ and previews_, so the order
 * matters, and the parameter table is swapped in only once its rows exist. buildTemplate runs the
 * build into a temporary file, optionally paints style samples, runs the template check, compacts
 * the file and tries starting the core on it. Only then does it rename the file into place; any
 * failure deletes the temporary file and rethrows.
 */
#include "TemplateBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "TemplateBitmaps.h"
#include "TemplateCheck.h"
#include "TemplateCore.h"
#include "TemplateText.h"
#include "db/sqlite/sqlite3x.h"
#include "image/OskaImageIO.h"
#include "objects/Pattern.h"
#include "objects/StockBitmaps.h"
#include "objects/parameters.h"
#include "objects/previewImages.h"
#include "objects/style.h"
#include "objects/styleSample.h"

namespace corvina_template {

namespace {

// Brush and texture records go to these library ids, so bitmaps.txt must declare [library 1] and
// [library 2] before them.
constexpr int kBrushLibrary = 1;
constexpr int kTextureLibrary = 2;

std::string readText(const std::string& path) {
    // Binary mode keeps the bytes as written, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TemplateError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The single value of a key that must appear exactly once.
const Entry& required(const Record& record, const std::string& key) {
    // Scans every entry rather than stopping at the first match, so a duplicated key is reported
    // even when only one value is needed.
    const Entry* found = nullptr;
    for (const Entry& entry : record.entries) {
        if (entry.key != key) continue;
        if (found) record.fail(entry, key + " is given twice");
        found = &entry;
    }
    if (!found) record.fail("needs a '" + key + "' setting");
    return *found;
}

// Checks names only; whether a key appears, and how often, is left to required().
void expectKeys(const Record& record, const std::vector<std::string>& keys) {
    for (const Entry& entry : record.entries)
        if (std::find(keys.begin(), keys.end(), entry.key) == keys.end())
            record.fail(entry, "unknown setting '" + entry.key + "' of a " + record.kind);
}

// How a style's sample is painted: the preview columns of its row.
struct SamplePlan {
    // Defaults that stand for any preview column a style record does not set.
    int steps = 300;
    int angle = 45;
    int automatic = 1;
    int previewImageId = 1;
};

// Writes onto the row whose id style.save() returned, so it must run after the style is saved.
void saveSamplePlan(sqlite3x::sqlite3_connection& connection, int styleId, const SamplePlan& plan) {
    sqlite3x::sqlite3_command update(connection, std::string("UPDATE styles SET `previewSteps`=?, `previewAngle`=?, "
                                                             "`previewAutomatic`=?, `previewImage_id`=? WHERE id=?;"));
    update.bind(1, plan.steps);
    update.bind(2, plan.angle);
    update.bind(3, plan.automatic);
    update.bind(4, plan.previewImageId);
    update.bind(5, styleId);
    update.executenonquery();
}

// The style flags by the names of their bits.
const std::map<std::string, osk::StyleFlag::Type>& flagNames() {
    // Used both to clear every named flag and to look up each word of a flags entry.
    static const std::map<std::string, osk::StyleFlag::Type> names = {
        {"TexturedBrushes", osk::StyleFlag::TexturedBrushes},
        {"Brushes3D", osk::StyleFlag::Brushes3D},
        {"GradientBrushes", osk::StyleFlag::GradientBrushes},
        {"AutoPlacementOption", osk::StyleFlag::AutoPlacementOption},
        {"StraightStrokes", osk::StyleFlag::StraightStrokes},
        {"PenAndInk", osk::StyleFlag::PenAndInk}};
    return names;
}

// Puts the previous global parameter table back when the build ends.
class ParametersScope {
public:
    // Holds the old table until destruction, so the global is restored on a normal return and on
    // an exception alike.
    explicit ParametersScope(std::shared_ptr<osk::Parameters> table) : previous_(osk::parameters) {
        osk::parameters = std::move(table);
    }
    ~ParametersScope() { osk::parameters = previous_; }
    // Not copyable, so the old table is restored exactly once.
    ParametersScope(const ParametersScope&) = delete;
    ParametersScope& operator=(const ParametersScope&) = delete;

private:
    std::shared_ptr<osk::Parameters> previous_;
};

// Owns the per-build lookups: library objects by id, folder id and type by name, preview keys by
// name, and the running counts returned as the summary.
class Builder {
public:
    Builder(const std::string& dataDir, sqlite3x::sqlite3_connection& connection)
        : dataDir_(dataDir), connection_(connection) {}

    TemplateSummary build();

private:
    std::vector<Record> records(const std::string& name) const { return readRecords(dataDir_ + "/template/" + name); }

    void createSchema();
    void insertConfig();
    void insertParams();
    void insertStockBitmaps();
    void insertFolders();
    void insertPreviews();
    void insertStyles();
    void insertPatterns();

    void insertLibrary(const Record& record);
    void addBitmap(const Record& record, int library, const osk::ImageRGBAPtr& image);
    int folderId(const Record& record, const Entry& entry, int type) const;
    osk::UniqueID member(const Record& record, const Entry& entry, int library) const;
    void applyStyleSetting(osk::Style& style, SamplePlan& plan, const Record& record, const Entry& entry,
                           int& folder) const;

    std::string dataDir_;
    sqlite3x::sqlite3_connection& connection_;
    std::map<int, std::shared_ptr<osk::StockBitmaps>> libraries_;
    std::map<std::string, std::pair<int, int>> folders_;  // name -> id, type
    std::map<std::string, int> previews_;
    TemplateSummary summary_;
};

TemplateSummary Builder::build() {
    // Every insert step needs the tables the schema script creates.
    createSchema();
    insertConfig();
    insertParams();
    // Built from the connection after insertParams has filled the params table, and installed as
    // osk::parameters for the remaining steps.
    ParametersScope parameters(std::make_shared<osk::Parameters>(connection_));
    insertStockBitmaps();
    insertFolders();
    insertPreviews();
    insertStyles();
    insertPatterns();
    return summary_;
}

void Builder::createSchema() {
    std::string error;
    // Runs the whole script at once; SQLite's error text goes into the thrown message.
    if (connection_.executecallback(readText(dataDir_ + "/schema.sql"), nullptr, nullptr, error) != SQLITE_OK)
        throw TemplateError("schema.sql: " + error);
}

void Builder::insertConfig() {
    // One prepared statement, rebound for each row. Each entry becomes a key/value row; the
    // record's name is not stored.
    sqlite3x::sqlite3_command insert(connection_, std::string("INSERT INTO config(`key`,`value`) VALUES (?,?);"));
    for (const Record& record : records("config.txt")) {
        if (record.kind != "config") record.fail("config.txt holds [config] records only");
        for (const Entry& entry : record.entries) {
            insert.bind(1, entry.key);
            insert.bind(2, entry.value);
            insert.executenonquery();
        }
    }
}

void Builder::insertParams() {
    sqlite3x::sqlite3_command insert(connection_, std::string("INSERT INTO params(`categ`,`name`,`title`,`desc`,`def`,"
                                                              "`min`,`max`,`type`) VALUES (?,?,?,?,?,?,?,?);"));
    const std::vector<std::string> keys = {"title", "desc", "def", "min", "max", "type"};
    for (const Record& record : records("params.txt")) {
        if (record.kind != "param") record.fail("params.txt holds [param category name] records only");
        // The name must hold exactly one space: "[param brush size]" splits into category "brush"
        // and name "size", while "[param brush]" or "[param a b c]" fails.
        const auto space = record.name.find(' ');
        if (space == std::string::npos || record.name.find(' ', space + 1) != std::string::npos)
            record.fail("a parameter is named by its category and name: [param category name]");
        expectKeys(record, keys);
        // Values are collected in the column order of the INSERT: category, name, then the six
        // keys in list order.
        std::vector<std::string> values = {record.name.substr(0, space), record.name.substr(space + 1)};
        for (const std::string& key : keys) values.push_back(required(record, key).value);
        try {
            // A trial conversion only, to reject values the engine cannot read; the row below
            // stores the original text.
            const osk::Parameter parameter(values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                                           values[7]);
            if (parameter.def < parameter.min || parameter.def > parameter.max)
                record.fail("def lies outside min..max");
        } catch (const TemplateError&) {
            // Lets the def-range message above pass unchanged instead of being wrapped as a
            // conversion failure.
            throw;
        } catch (const std::exception& e) {
            record.fail(std::string("does not convert: ") + e.what());
        }
        for (size_t i = 0; i < values.size(); ++i) insert.bind(static_cast<int>(i) + 1, values[i]);
        insert.executenonquery();
    }
}

void Builder::insertStockBitmaps() {
    // Records are handled in file order, so a library must come before the brushes or textures
    // that fill it.
    for (const Record& record : records("bitmaps.txt")) {
        if (record.kind == "library") {
            insertLibrary(record);
        } else if (record.kind == "brush") {
            addBitmap(record, kBrushLibrary, makeBrush(brushRecipe(record)));
            ++summary_.brushes;
        } else if (record.kind == "texture") {
            addBitmap(record, kTextureLibrary, makeTexture(textureRecipe(record)));
            ++summary_.textures;
        } else {
            record.fail("bitmaps.txt holds [library N], [brush name] and [texture name] records");
        }
    }
}

void Builder::insertLibrary(const Record& record) {
    expectKeys(record, {"name", "min", "max"});
    // A made-up entry, so a bad id is reported against the record's own line in the usual form.
    const Entry idEntry{"a library id", record.name, record.line};
    const int id = integer(record, idEntry);
    if (id < 1 || libraries_.count(id)) record.fail("a library id is a positive number given once");
    const std::vector<double> low = numbers(record, required(record, "min"), 2);
    const std::vector<double> high = numbers(record, required(record, "max"), 2);
    // Example: min "16 16" with max "512 256" passes; max "8 8" fails because it lies below min.
    if (low[0] < 1 || low[1] < 1 || high[0] < low[0] || high[1] < low[1] || high[0] > 4096 || high[1] > 4096)
        record.fail("wants 1 <= min <= max <= 4096 in both directions");
    const std::string& name = required(record, "name").value;
    sqlite3x::sqlite3_command insert(connection_, std::string("INSERT INTO stockBitmaps(`id`,`name`,`min_width`,"
                                                              "`min_height`,`max_width`,`max_height`) "
                                                              "VALUES (?,?,?,?,?,?);"));
    insert.bind(1, id);
    insert.bind(2, name);
    for (int i = 0; i < 2; ++i) {
        insert.bind(3 + i, static_cast<int>(low[i]));
        insert.bind(5 + i, static_cast<int>(high[i]));
    }
    insert.executenonquery();
    // The same bounds feed the database row and the in-memory library that addBitmap and member()
    // use.
    libraries_[id] = std::make_shared<osk::StockBitmaps>(id, name, static_cast<int>(low[0]), static_cast<int>(low[1]),
                                                         static_cast<int>(high[0]), static_cast<int>(high[1]));
}

void Builder::addBitmap(const Record& record, int library, const osk::ImageRGBAPtr& image) {
    const auto set = libraries_.find(library);
    // Looked up by the fixed id, so a missing or later [library N] fails here.
    if (set == libraries_.end()) record.fail("comes before its [library " + std::to_string(library) + "]");
    try {
        // The uid is hashed from "kind/name"; member() rebuilds it from a style's names, so a
        // style must use the record's exact name. Engine errors are reported against this record.
        set->second->add(connection_, image, osk::uidFromName(record.kind + "/" + record.name), true);
    } catch (const std::exception& e) {
        record.fail(e.what());
    }
}

void Builder::insertFolders() {
    sqlite3x::sqlite3_command insert(
        connection_,
        std::string("INSERT INTO folders(`id`,`name`,`icon_small`,`icon_big`,`type`) VALUES (?,?,NULL,NULL,?);"));
    for (const Record& record : records("folders.txt")) {
        if (record.kind != "folder") record.fail("folders.txt holds [folder Name] records only");
        expectKeys(record, {"id", "type"});
        const int id = integer(record, required(record, "id"));
        const Entry& typeEntry = required(record, "type");
        if (typeEntry.value != "style" && typeEntry.value != "pattern")
            record.fail(typeEntry, "type is 'style' or 'pattern'");
        // Type 0 marks style folders and 1 pattern folders; folderId() and the styleFolders count
        // test these codes.
        const int type = typeEntry.value == "style" ? 0 : 1;
        // Names must be unique here, since styles and patterns refer to folders by name; id
        // uniqueness is left to the database insert below.
        if (record.name.empty() || folders_.count(record.name)) record.fail("a folder needs a name of its own");
        if (id < 1) record.fail("a folder id is a positive number");
        insert.bind(1, id);
        insert.bind(2, record.name);
        insert.bind(3, type);
        try {
            insert.executenonquery();
        } catch (const std::exception& e) {
            record.fail(std::string("cannot be stored (is its id unique?): ") + e.what());
        }
        // Recorded only after a successful insert, so later lookups see only stored folders.
        folders_[record.name] = {id, type};
        if (type == 0) ++summary_.styleFolders;
    }
}

void Builder::insertPreviews() {
    osk::PreviewImages previews(connection_, kPreviewWidth, kPreviewHeight);
    for (const Record& record : records("previews.txt")) {
        if (record.kind != "preview") record.fail("previews.txt holds [preview name] records only");
        expectKeys(record, {"file"});
        if (record.name.empty() || previews_.count(record.name)) record.fail("a preview needs a name of its own");
        const Entry& file = required(record, "file");
        auto photo = std::make_shared<osk::ImageRGBA>();
        if (!osk::oskaImageIO.loadImage(dataDir_ + "/" + file.value, *photo))
            record.fail(file, "'" + file.value + "' is not a picture this program can read");
        // The program trusts the feature map stored with a photo of the preview size,
        // so the engine computes it here.
        previews.addImage(photo);
        // Maps the name to the key of the image just added, which a style's preview setting stores
        // as previewImage_id.
        previews_[record.name] = previews.keyAt(previews.count() - 1);
        ++summary_.previews;
    }
}

int Builder::folderId(const Record& record, const Entry& entry, int type) const {
    const auto folder = folders_.find(entry.value);
    // The type must match too, so a style cannot be filed in a pattern folder, nor the reverse.
    if (folder == folders_.end() || folder->second.second != type)
        record.fail(entry,
                    "'" + entry.value + "' is not a " + (type == 0 ? "style" : "pattern") + " folder of folders.txt");
    return folder->second.first;
}

osk::UniqueID Builder::member(const Record& record, const Entry& entry, int library) const {
    const std::string kind = library == kBrushLibrary ? "brush" : "texture";
    const osk::UniqueID uid = osk::uidFromName(kind + "/" + entry.value);
    // at() throws if the library was never declared; in applyStyleSetting that exception becomes
    // an error on the entry.
    if (!libraries_.at(library)->exists(uid))
        record.fail(entry, "'" + entry.value + "' is not a " + kind + " of bitmaps.txt");
    return uid;
}

void Builder::applyStyleSetting(osk::Style& style, SamplePlan& plan, const Record& record, const Entry& entry,
                                int& folder) const {
    using Apply = std::function<void()>;
    // Parsing is deferred to the chosen setting, so only that key's value must read as a number.
    const auto whole = [&] { return integer(record, entry); };
    const auto real = [&] { return number(record, entry); };
    osk::StyleSettings& s = style.settings;
    // The map is rebuilt for each entry because the lambdas capture this entry by reference.
    // Settings apply in file order, and a later repeat overwrites an earlier one.
    const std::map<std::string, Apply> settings = {
        {"folder", [&] { folder = folderId(record, entry, 0); }},
        {"brush",
         [&] {
             // A brush set: the painting picks one of the brushes for each stroke.
             std::vector<osk::UniqueID> brushes;
             // Names are split on whitespace; each must name a brush record, and the whole list is
             // set at once.
             std::istringstream names(entry.value);
             for (std::string name; names >> name;) brushes.push_back(member(record, {entry.key, name, entry.line}, kBrushLibrary));
             if (brushes.empty()) record.fail(entry, "brush names at least one brush of bitmaps.txt");
             style.setBrushes(brushes);
         }},
        {"texture", [&] { style.setTextureUID(member(record, entry, kTextureLibrary)); }},
        {"preview",
         [&] {
             const auto preview = previews_.find(entry.value);
             if (preview == previews_.end()) record.fail(entry, "'" + entry.value + "' is not a photo of previews.txt");
             plan.previewImageId = preview->second;
         }},
        {"previewSteps",
         [&] {
             plan.steps = whole();
             if (plan.steps < 1) record.fail(entry, "previewSteps wants at least one stroke");
         }},
        {"previewAngle", [&] { plan.angle = whole(); }},
        {"previewAutomatic", [&] { plan.automatic = whole() != 0 ? 1 : 0; }},
        {"flags",
         [&] {
             // Every known flag is cleared first, so the entry states the full set: an empty value
             // leaves all flags off.
             for (const auto& flag : flagNames()) style.setFlag(flag.second, false);
             std::istringstream words(entry.value);
             std::string word;
             while (words >> word) {
                 const auto flag = flagNames().find(word);
                 if (flag == flagNames().end()) record.fail(entry, "'" + word + "' is not a style flag");
                 style.setFlag(flag->second, true);
             }
         }},
        {"renderScale", [&] { style.setRenderScale(real()); }},
        {"lineLength", [&] { style.setLineLength(whole()); }},
        {"renderWidth", [&] { style.setRenderWidth(real()); }},
        {"alpha", [&] { style.setAlpha(whole()); }},
        {"textureScale", [&] { style.setTextureScale(real()); }},
        {"textureThickness", [&] { style.setTextureThickness(real()); }},
        {"fade", [&] { s.basic.fade = whole(); }},
        {"penWidth", [&] { style.setPenWidth(whole()); }},
        {"noise", [&] { style.setNoise(whole()); }},
        {"brushMode", [&] { style.setBrushMode(osk::BrushMode(entry.value)); }},
        {"azimuth", [&] { style.setAzimuth(real()); }},
        {"elevation", [&] { style.setElevation(real()); }},
        {"width45", [&] { style.setWidth45(whole()); }},
        {"softness", [&] { style.setSoftness(whole()); }},
        {"colorMode", [&] { style.setColorMode(osk::ColorMode(entry.value)); }},
        {"blendMode", [&] { style.setBlendMode(osk::BlendMode(entry.value)); }},
        {"satVar", [&] { style.setSatVar(whole()); }},
        {"hueVar", [&] { style.setHueVar(whole()); }},
        {"lightVar", [&] { style.setLightVar(whole()); }},
        {"satShift", [&] { style.setSatShift(whole()); }},
        {"hueShift", [&] { style.setHueShift(whole()); }},
        {"lightShift", [&] { style.setLightShift(whole()); }},
        {"palette",
         [&] {
             std::istringstream words(entry.value);
             std::string word;
             // Reset before adding, so the entry replaces any earlier palette; the count is
             // checked only after all colours are added.
             style.multicolorReset();
             int count = 0;
             while (words >> word) {
                 style.multicolorAdd(colour(record, Entry{entry.key, word, entry.line}));
                 ++count;
             }
             if (count < 1 || count > osk::ColorSettings::multicolorCapacity)
                 record.fail(entry, "palette wants 1 to 12 colours written #rrggbb");
         }},
        {"foreColor", [&] { style.setForeColor(colour(record, entry)); }},
        {"backColor", [&] { style.setBackColor(colour(record, entry)); }},
        // These three have no setter: the program changes them only by loading a style.
        {"polyStep", [&] { s.advanced.polyStep = whole(); }},
        {"scanWidth", [&] { s.advanced.scanWidth = real(); }},
        {"borderLimit", [&] { s.advanced.borderLimit = static_cast<unsigned char>(whole()); }},
        {"bristleBrushType", [&] { style.setBristleBrush(osk::BristleBrush(entry.value)); }},
        {"penAndInkStraightLines", [&] { style.setPenAndInkStraightLines(whole() != 0); }},
        {"intensityRamp", [&] { style.setIntensityRamp(whole()); }},
        {"freq", [&] { style.setFreq(real()); }},
    };
    const auto setting = settings.find(entry.key);
    // Unknown keys are rejected before any setter runs, in file order.
    if (setting == settings.end()) record.fail(entry, "unknown setting '" + entry.key + "' of a style");
    try {
        // The engine's setters may throw for out-of-limit values.
        setting->second();
    } catch (const TemplateError&) {
        // Errors already raised for this record pass through unchanged.
        throw;
    } catch (const std::exception& e) {
        // The engine's own message, such as "lineLength out of limits".
        record.fail(entry, entry.key + " = " + entry.value + ": " + e.what());
    }
}

void Builder::insertStyles() {
    for (const Record& record : records("styles.txt")) {
        if (record.kind != "style") record.fail("styles.txt holds [style Name] records only");
        if (record.name.empty()) record.fail("a style needs a name");
        osk::Style style;
        style.name = record.name;
        SamplePlan plan;
        int folder = -1;
        // Settings apply before the required keys are checked, so an earlier bad setting is
        // reported before a missing one.
        for (const Entry& entry : record.entries) applyStyleSetting(style, plan, record, entry, folder);
        // These also reject duplicates; a style without a folder fails here, so folder is never -1
        // at the save below.
        required(record, "folder");
        required(record, "brush");
        required(record, "texture");
        try {
            // The id from style.save() ties the preview columns to the new row.
            saveSamplePlan(connection_, style.save(connection_, folder), plan);
        } catch (const osk::StyleSample::Error& e) {
            record.fail("cannot be stored: " + e.message);
        }
        ++summary_.styles;
    }
}

void Builder::insertPatterns() {
    for (const Record& record : records("patterns.txt")) {
        if (record.kind != "pattern") record.fail("patterns.txt holds [pattern Name] records only");
        if (record.name.empty()) record.fail("a pattern needs a name");
        osk::Pattern pattern;
        pattern.name = record.name;
        int folder = -1;
        // Entries are read in order: 'frame' opens a new frame, and each following 'stroke' joins
        // the last frame opened.
        for (const Entry& entry : record.entries) {
            if (entry.key == "folder") {
                folder = folderId(record, entry, 1);
            } else if (entry.key == "aligned") {
                pattern.aligned = integer(record, entry) != 0;
            } else if (entry.key == "frame") {
                if (!entry.value.empty()) record.fail(entry, "'frame' stands alone on its line");
                pattern.frames.emplace_back();
            } else if (entry.key == "stroke") {
                if (pattern.frames.empty()) record.fail(entry, "a stroke belongs to a frame: put 'frame' before it");
                osk::PointsSequence<int> stroke;
                std::istringstream points(entry.value);
                std::string point;
                while (points >> point) {
                    int x = 0, y = 0;
                    char comma = 0, rest = 0;
                    std::istringstream xy(point);
                    // Points are split on whitespace and must be exactly x,y: "12,34" gives (12,
                    // 34), while "12,34x" fails because the trailing x reads as extra text.
                    if (!(xy >> x >> comma >> y) || comma != ',' || xy >> rest)
                        record.fail(entry, "a point is written x,y, not '" + point + "'");
                    stroke.add(osk::Point<int>(x, y));
                }
                if (stroke.size() < 2) record.fail(entry, "a stroke needs at least two points");
                pattern.frames.back().push_back(stroke);
            } else {
                record.fail(entry, "unknown setting '" + entry.key + "' of a pattern");
            }
        }
        required(record, "folder");
        for (const auto& frame : pattern.frames)
            if (frame.empty()) record.fail("has a frame without strokes");
        // Checked after all entries, so empty frames and the frame count are judged on the
        // finished pattern.
        if (pattern.frames.empty() || pattern.frames.size() > 5) record.fail("needs 1 to 5 frames");
        // Bounds are set from the strokes before saving, so later stroke edits would leave them
        // stale.
        pattern.bounds = pattern.extent();
        if (pattern.save(connection_, folder) < 0) record.fail("could not be stored");
        ++summary_.patterns;
    }
}

}  // namespace

// Returns the summary only after the file has passed every check and been renamed into place; on
// any failure nothing is left at outputPath or at the temporary path.
TemplateSummary buildTemplate(const std::string& dataDir, const std::string& outputPath, bool paintSamples) {
    const std::filesystem::path output(outputPath);
    // Creates missing directories so that both the temporary file and the final rename can
    // succeed.
    if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path());
    const std::string temporary = outputPath + ".tmp";
    const auto removeTemporary = [&] {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        std::filesystem::remove(temporary + "-journal", ignored);
    };
    // Clears leftovers of an earlier failed run, including SQLite's journal file, so the build
    // starts from an empty database.
    removeTemporary();
    try {
        TemplateSummary summary;
        {
            sqlite3x::sqlite3_connection connection(temporary);
            // Nothing to recover from: a failed build is thrown away whole.
            connection.executenonquery("PRAGMA journal_mode = MEMORY;");
            connection.executenonquery("PRAGMA synchronous = OFF;");
            // The connection closes when this block ends, before other code opens the file by
            // path.
            summary = Builder(dataDir, connection).build();
        }
        // Runs on the closed file, so the samples see every row the build wrote.
        if (paintSamples) renderStyleSamples(temporary);
        {
            sqlite3x::sqlite3_connection connection(temporary);
            // Reopened separately so the check reads what is actually on disk, samples included.
            const std::vector<std::string> problems = templateProblems(connection);
            if (!problems.empty()) {
                std::string text = "the template fails its check:";
                for (const std::string& problem : problems) text += "\n  " + problem;
                throw TemplateError(text);
            }
            // One compact file whose bytes depend only on its content.
            connection.executenonquery("VACUUM;");
        }
        // Runs after the checking connection has closed, on the finished, compacted file.
        const std::string failure = coreStartFailure(temporary);
        if (!failure.empty()) throw TemplateError("the program cannot start on the template: " + failure);
        // The final file appears only after every check has passed.
        std::filesystem::rename(temporary, outputPath);
        return summary;
    } catch (...) {
        // Covers errors from any step, including the start test, then rethrows them unchanged.
        removeTemporary();
        throw;
    }
}

}  // namespace corvina_template

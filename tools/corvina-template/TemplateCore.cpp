#include "TemplateCore.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "TemplateCheck.h"
#include "TemplateText.h"
#include "db/SqlHelper.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/preferences.h"
#include "objects/Pattern.h"
#include "objects/parameters.h"
#include "objects/style.h"
#include "objects/styleSample.h"

namespace corvina_template {

namespace {

constexpr uint32_t kSampleSeed = 20240611u;

// A core sets program-wide state (itself, its facade, the parameter table, the
// preferences, the pattern sample size, the clock seeds); this puts it all back.
class CoreScope {
public:
    CoreScope()
        : core_(osk::atelierGlobal),
          facade_(osk::atelierIntfGlobal),
          parameters_(osk::parameters),
          preferences_(osk::preferences),
          sampleWidth_(osk::Pattern::sampleWidth),
          sampleHeight_(osk::Pattern::sampleHeight) {}
    ~CoreScope() {
        // The core made here goes first: it takes its facade with it.
        osk::atelierGlobal = core_;
        osk::atelierIntfGlobal = facade_;
        osk::parameters = parameters_;
        osk::preferences = preferences_;
        osk::Pattern::sampleWidth = sampleWidth_;
        osk::Pattern::sampleHeight = sampleHeight_;
        osk::RandomBase::useProcessorClock();
    }
    CoreScope(const CoreScope&) = delete;
    CoreScope& operator=(const CoreScope&) = delete;

private:
    std::shared_ptr<osk::Atelier> core_;
    std::shared_ptr<osk::AeIntf> facade_;
    std::shared_ptr<osk::Parameters> parameters_;
    std::shared_ptr<osk::Preferences> preferences_;
    int sampleWidth_;
    int sampleHeight_;
};

}  // namespace

void renderStyleSamples(const std::string& databasePath) {
    const CoreScope scope;
    // The samples take the brushes, textures and preview size from the core.
    osk::atelierGlobal = std::make_shared<osk::Atelier>(databasePath, kPreviewWidth, kPreviewHeight);
    sqlite3x::sqlite3_connection& db = osk::atelierGlobal->dbCon();
    std::vector<int> ids;
    osk::QueryMany styles(db, "SELECT id FROM styles ORDER BY id;");
    styles.bind(ids);
    styles.execute();
    for (int id : ids) {
        osk::RandomBase::seedClockFrom(kSampleSeed);
        osk::Style style(db, id);
        try {
            const std::shared_ptr<osk::StyleSample> sample = style.sample();
            sample->reset();
            while (!sample->isReady()) sample->doSteps(100);
            sample->save();
        } catch (const osk::StyleSample::Error& e) {
            throw TemplateError("the sample of style '" + style.name + "': " + e.message);
        }
    }
    osk::atelierGlobal.reset();
}

std::string coreStartFailure(const std::string& databasePath) {
    // The core may write to its database, and the template must stay as built.
    const std::string copy = databasePath + ".core";
    std::filesystem::copy_file(databasePath, copy, std::filesystem::copy_options::overwrite_existing);
    std::string failure;
    {
        const CoreScope scope;
        try {
            osk::Atelier core(copy, kPreviewWidth, kPreviewHeight);
            if (!core.currentStyle()) failure = "the core starts without a current style";
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
    std::filesystem::remove(copy + "-journal", ignored);
    return failure;
}

}  // namespace corvina_template

// Start-up of the application core on the template database the build made, as a
// whole and step by step, so that the time of each part of the start shows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "db/sqlite/sqlite3x.h"
#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "domain/preferences.h"
#include "domain/thumbnailColorsBrowser.h"
#include "objects/Pattern.h"
#include "objects/StockBitmaps.h"
#include "objects/builtinPictures.h"
#include "objects/parameters.h"
#include "objects/previewImages.h"
#include "objects/style.h"

namespace {

namespace fs = std::filesystem;

// A private copy of the template, so nothing the core writes reaches the build's file.
class TemplateCopy {
public:
    // mkdtemp replaces the six X characters of the pattern in place, so it must be a writable
    // array and not a string literal. The template is then copied into the new folder as ae.db.
    // The folder is new, so copy_file never finds a file already there.
    TemplateCopy() {
        char pattern[] = "/tmp/corvina-bench-atelier-XXXXXX";
        folder_ = mkdtemp(pattern);
        path_ = folder_ + "/ae.db";
        fs::copy_file(CORVINA_BUILD_TEMPLATE, path_);
    }
    // Removes the whole folder when the copy goes out of scope at the end of a benchmark function.
    // That includes the database and anything the core wrote next to it.
    ~TemplateCopy() { fs::remove_all(folder_); }
    const std::string& path() const { return path_; }

private:
    std::string folder_, path_;
};

// Every benchmark that needs the database calls this first and returns at once on false. A
// template that was never built then shows as a skipped run with this message, and nothing is
// copied.
bool haveTemplate(benchmark::State& state) {
    if (fs::exists(CORVINA_BUILD_TEMPLATE)) return true;
    state.SkipWithError("the template database has not been built");
    return false;
}

// The copy is made once, outside the timed loop. Each iteration builds a whole core on that same
// file and destroys it, so only the start-up and shutdown are measured.
void BM_AtelierStartUp(benchmark::State& state) {
    if (!haveTemplate(state)) return;
    TemplateCopy copy;
    for (auto _ : state) {
        osk::Atelier core(copy.path(), 460, 360);
        // Reading the current style makes the constructed core observable, so the compiler cannot
        // drop the construction.
        benchmark::DoNotOptimize(core.currentStyle());
    }
}
// A minimum of two seconds gives a start-up that takes milliseconds enough iterations to average
// over.
BENCHMARK(BM_AtelierStartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The steps of the start, each on its own connection to the same copy.
template <typename Step>
void startStep(benchmark::State& state, Step step) {
    if (!haveTemplate(state)) return;
    TemplateCopy copy;
    sqlite3x::sqlite3_connection connection(copy.path());
    // The global parameters are set from this connection once, before timing. Each step then
    // starts with the global already in place, and creating it costs none of the step's time.
    osk::parameters = std::make_shared<osk::Parameters>(connection);
    // The step's object lives only inside the lambda, so each iteration times both its
    // construction and its destruction.
    for (auto _ : state) step(connection);
}

void BM_StepPatternFolders(benchmark::State& state) {
    startStep(state, [](auto& c) { osk::Folders<osk::Pattern> folders(c); });
}
void BM_StepStyleFolders(benchmark::State& state) {
    startStep(state, [](auto& c) { osk::Folders<osk::Style> folders(c); });
}
void BM_StepBrushes(benchmark::State& state) {
    startStep(state, [](auto& c) { osk::StockBitmaps library(c, 1); });
}
void BM_StepTextures(benchmark::State& state) {
    // Differs from the brushes step only in the second constructor argument.
    startStep(state, [](auto& c) { osk::StockBitmaps library(c, 2); });
}
void BM_StepPreviewImages(benchmark::State& state) {
    // 460 and 360 are the same values the whole start-up passes to the core.
    startStep(state, [](auto& c) { osk::PreviewImages previews(c, 460, 360); });
}
void BM_StepColours(benchmark::State& state) {
    startStep(state, [](auto& c) { osk::ThumbnailColorsBrowser colours(c); });
}
void BM_StepParametersAndPreferences(benchmark::State& state) {
    startStep(state, [](auto& c) {
        // Both objects are built in one iteration on the same connection, so the reported time is
        // their sum.
        osk::Parameters parameters(c);
        osk::Preferences preferences(c);
    });
}
void BM_StepBalloon(benchmark::State& state) {
    // Needs neither the template nor a connection, so there is no template check here.
    for (auto _ : state) {
        osk::ImageRGBA balloon;
        osk::getBalloonImage(balloon);
    }
}
BENCHMARK(BM_StepPatternFolders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepStyleFolders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBrushes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepPreviewImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepColours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepParametersAndPreferences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBalloon)->Unit(benchmark::kMillisecond);

}  // namespace

// The size of the template database the build made, and the time `corvina gallery`
// takes to paint every style of it on a 2-megapixel shared photo: at the command's
// default cell size and at the photo's own size. The gallery runs as the program a
// user starts, on a private copy of the template.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/sqlite/sqlite3x.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kPhoto = std::string(CORVINA_SHARED_DIR) + "/photos/mountain_meadow_1733x1153.jpg";
constexpr int kPhotoSide = 1733;

// A data folder holding a private copy of the template, removed afterwards.
class DataFolder {
public:
    DataFolder() {
        char pattern[] = "/tmp/corvina-bench-gallery-XXXXXX";
        folder_ = mkdtemp(pattern);
        fs::copy_file(CORVINA_BUILD_TEMPLATE, folder_ + "/ae.db");
    }
    ~DataFolder() { fs::remove_all(folder_); }
    const std::string& path() const { return folder_; }

private:
    std::string folder_;
};

bool ready(benchmark::State& state) {
    if (!fs::exists(CORVINA_BUILD_TEMPLATE)) {
        state.SkipWithError("the template database has not been built");
        return false;
    }
    if (!fs::exists(CORVINA_PROGRAM)) {
        state.SkipWithError("the corvina program has not been built");
        return false;
    }
    if (!fs::exists(kPhoto)) {
        state.SkipWithError("the shared 2-megapixel photo is missing");
        return false;
    }
    return true;
}

// Runs the program with these arguments (no shell in between, its output dropped so
// that it does not break the benchmark's table); true when it exits with 0.
bool run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int styleCount(const std::string& database) {
    sqlite3x::sqlite3_connection connection(database);
    return connection.executeint("SELECT count(*) FROM styles;");
}

void BM_TemplateSize(benchmark::State& state) {
    if (!fs::exists(CORVINA_BUILD_TEMPLATE)) {
        state.SkipWithError("the template database has not been built");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(fs::file_size(CORVINA_BUILD_TEMPLATE));
    state.counters["bytes"] = static_cast<double>(fs::file_size(CORVINA_BUILD_TEMPLATE));
    state.counters["styles"] = static_cast<double>(styleCount(CORVINA_BUILD_TEMPLATE));
}
BENCHMARK(BM_TemplateSize)->Iterations(1);

// Arguments: the cell's longer side (the photo's own side paints it at full size) and
// the painter processes at a time.
void BM_GalleryAllStyles(benchmark::State& state) {
    if (!ready(state)) return;
    DataFolder data;
    const std::string sheet = data.path() + "/sheet.png";
    const std::vector<std::string> args = {CORVINA_PROGRAM, "gallery",  kPhoto,
                                           "-o",            sheet,      "--cell",
                                           std::to_string(state.range(0)), "--jobs", std::to_string(state.range(1)),
                                           "--seed",        "1",        "--data-dir",
                                           data.path(),     "--quiet"};
    for (auto _ : state) {
        if (!run(args)) {
            state.SkipWithError("corvina gallery failed");
            return;
        }
    }
    const double styles = static_cast<double>(styleCount(data.path() + "/ae.db"));
    state.counters["styles"] = styles;
    state.counters["per_style"] = benchmark::Counter(styles, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_GalleryAllStyles)
    ->ArgNames({"cell", "jobs"})
    ->Args({360, 2})
    ->Args({kPhotoSide, 2})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

// corvina paint PHOTO... -o OUT: the whole job without the desktop. Opens the photo,
// creates a project on the user's database, paints it in a style until the picture
// is covered (or for a number of apply-all steps), adds the detail passes asked for
// and writes the painting.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Command.h"
#include "CoreAccess.h"
#include "PaintOptions.h"
#include "PainterProcesses.h"
#include "StyleChoice.h"
#include "algo/Random.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/applyAllController.h"
#include "domain/coveragePainter.h"
#include "domain/detailPainter.h"
#include "domain/project.h"
#include "image/OskaImageIO.h"
#include "rendering/PaintEngine.h"

// The environment handed unchanged to each batch painter.
extern char** environ;

namespace corvina {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Set only by onInterrupt and cleared by InterruptGuard. It is atomic because a signal handler
// writes it while the painting loops and the progress callback read it.
std::atomic<bool> interrupted{false};

// The handler only records the interruption; everything else happens in the loops that poll the
// flag. It has C linkage as a handler passed to std::signal.
extern "C" void onInterrupt(int) { interrupted = true; }

// Ctrl-C while it lives ends the painting at the next slice instead of killing the program.
class InterruptGuard {
public:
    // The flag is cleared first, so a paint run that follows an earlier one in the same process
    // (as the gallery's in-process cells do) does not start out interrupted.
    InterruptGuard() {
        interrupted = false;
        previous_ = std::signal(SIGINT, onInterrupt);
    }
    // The previous handler is restored, so Ctrl-C outside the painting behaves as it did before.
    ~InterruptGuard() { std::signal(SIGINT, previous_); }

private:
    void (*previous_)(int) = SIG_DFL;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Inserts a comma before each digit whose count of remaining digits is a multiple of three, so
// 1234567 becomes "1,234,567".
std::string withThousands(long value) {
    std::string digits = std::to_string(value), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// One line on a terminal's error stream, redrawn at most ten times a second.
class ProgressBar {
public:
    // Nothing is drawn when quiet or when standard error is not a terminal, so logs redirected to
    // a file get no "\r" lines.
    ProgressBar(Console& console, bool show, std::string title)
        : console_(console), show_(show && console.errIsTerminal), title_(std::move(title)) {}

    void update(double fraction, long strokes, double seconds, bool force = false) {
        if (!show_) return;
        const auto now = Clock::now();
        // Redraws come at most every 100 ms; force bypasses this so the final 100% is always
        // shown.
        if (!force && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
        lastDrawn_ = now;
        const int width = 30;
        // The fraction is clamped to 0–1; for example, 0.5 fills 15 of the 30 places and shows
        // 50%.
        const int filled = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * width);
        char line[256];
        // The leading "\r" returns to the start of the line, so each draw overwrites the previous
        // one.
        std::snprintf(line, sizeof line, "\r%s [%s%s] %3d%%  %s strokes  %.1f s", title_.c_str(),
                      std::string(filled, '#').c_str(), std::string(width - filled, '-').c_str(),
                      static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0), withThousands(strokes).c_str(),
                      seconds);
        console_.err << line << std::flush;
        drawn_ = true;
    }
    // A newline ends the line only if something was drawn, so a hidden bar leaves no blank line.
    void finish() {
        if (drawn_) console_.err << "\n";
        drawn_ = false;
    }

private:
    Console& console_;
    bool show_;
    std::string title_;
    bool drawn_ = false;
    // A default time point lies at the clock's epoch, so the first update is never throttled.
    Clock::time_point lastDrawn_{};
};

// --size sets the exact size. Otherwise --max-side only ever shrinks the photo, keeping its
// proportions. Without either, the size is kept.
osk::ImageRGBA resampledPhoto(osk::ImageRGBA& photo, const PaintOptions& options) {
    int width = static_cast<int>(photo.width), height = static_cast<int>(photo.height);
    if (options.width > 0) {
        width = options.width;
        height = options.height;
    } else if (options.maxSide > 0 && std::max(width, height) > options.maxSide) {
        // For example, 4000 x 3000 with --max-side 360 gives a factor of 0.09 and 360 x 270; each
        // side is rounded and is at least 1.
        const double factor = static_cast<double>(options.maxSide) / std::max(width, height);
        width = std::max(1, static_cast<int>(std::lround(width * factor)));
        height = std::max(1, static_cast<int>(std::lround(height * factor)));
    }
    osk::ImageRGBA result;
    // When the size is unchanged, the pixels are swapped out instead of copied, which leaves the
    // caller's photo holding result's former empty contents.
    if (width == static_cast<int>(photo.width) && height == static_cast<int>(photo.height))
        result.swap(photo);
    else
        photo.resample(width, height, osk::Good, result);
    return result;
}

// Empty words keep whatever style the core already has selected. An unknown name throws a
// UsageError listing the closest names. Every return is true.
bool chooseStyle(osk::Atelier& core, const std::string& words) {
    if (words.empty()) return true;
    StyleName style;
    std::vector<std::string> closest;
    if (!findStyle(core, words, style, closest)) {
        std::string message = "no style is called '" + words + "'";
        if (!closest.empty()) {
            message += "; the closest are";
            for (std::size_t i = 0; i < closest.size(); ++i) message += (i ? ", '" : " '") + closest[i] + "'";
        }
        throw UsageError(message + " (corvina styles lists them all)");
    }
    selectStyle(core, style);
    return true;
}

// Seconds spent in each phase, plus the stroke count, printed only with --verbose.
struct Timings {
    double startUp = 0, loading = 0, features = 0, painting = 0, writing = 0;
    long strokes = 0;
};

// Paints one photo into one file.
int paintOne(const PaintOptions& options, const std::string& photoPath, const std::string& outPath,
             Console& console) {
    Timings timings;
    auto phase = Clock::now();
    const osk::EncodingFormat format = formatForPath(outPath);  // a usage error before any work
    const fs::path outFolder = fs::path(outPath).parent_path();
    std::error_code ec;
    // A missing output folder is reported before the database is opened or the photo loaded.
    if (!outFolder.empty() && !fs::is_directory(outFolder, ec)) {
        console.err << "corvina paint: cannot write '" << outPath << "': the folder '" << outFolder.string()
                    << "' does not exist\n";
        return Failure;
    }

    // The seed is applied before any core work starts.
    if (options.seed) osk::RandomBase::seedClockFrom(*options.seed);
    // The opened core stays in osk::atelierGlobal when paintOne returns; callers that run more
    // paintings reset it.
    if (!openCore("paint", options.dataDir, console)) return Failure;
    osk::Atelier& core = *osk::atelierGlobal;
    // An unknown style throws a UsageError out of paintOne.
    chooseStyle(core, options.style);
    timings.startUp = secondsSince(phase);

    phase = Clock::now();
    osk::ImageRGBA original;
    if (!loadPhoto("paint", photoPath, console, original)) return Failure;
    // When no resampling is needed, original is emptied by the swap, and only photo holds the
    // pixels from here on.
    osk::ImageRGBA photo = resampledPhoto(original, options);
    timings.loading = secondsSince(phase);

    phase = Clock::now();
    const std::string name = fs::path(photoPath).filename().string();
    ProgressBar analysis(console, !options.quiet, "Analysing " + name);
    // The analysis reports a percentage from 0 to 100 and gets back false once Ctrl-C has been
    // pressed.
    core.m_progressCallback = [&](int percent) {
        analysis.update(percent / 100.0, 0, secondsSince(phase));
        return !interrupted;
    };
    // The stroke spread and density must be in the settings before newProject runs.
    core.settings.areaSize = options.area;
    core.settings.density = options.density;
    // Created just before the analysis, the guard keeps Ctrl-C from killing the program through
    // analysis, painting and writing, until paintOne returns.
    InterruptGuard guard;
    // No workspace folder: a command-line run keeps nothing for crash recovery.
    core.newProject("", photo, static_cast<float>(options.scale), false, options.onPhoto, options.background);
    analysis.finish();
    osk::Project& project = core.project();
    // A project that is not set up is reported as an interruption when Ctrl-C caused it, and
    // otherwise as a photo that could not be analysed.
    if (!project.isSetUp()) {
        console.err << "corvina paint: " << (interrupted ? "interrupted; nothing written" : "cannot analyse '" +
                                                                                                photoPath + "'")
                    << "\n";
        return Failure;
    }
    timings.features = secondsSince(phase);

    phase = Clock::now();
    long strokes = 0;
    // Every stroke the engine paints, including detail strokes, adds one to strokes.
    project.engine()->strokeListener = [&strokes](const osk::PaintedStroke&) { ++strokes; };
    osk::AeIntf& facade = *osk::atelierIntfGlobal;
    facade.setTool(osk::PaintTools::AutoType);
    ProgressBar painting(console, !options.quiet, "Painting " + name);
    std::string refusal;
    if (options.steps > 0) {
        osk::ApplyAllController controller(facade);
        // Apply-all counts from 1: N points take N + 1 steps.
        controller.start(options.steps + 1);
        refusal = controller.stopReason();
        while (refusal.empty() && !interrupted) {
            const auto slice = controller.runSlice(0.1);
            // For example, with --steps 100 and progress() at 51 the bar shows (51 − 1) / 100 =
            // 50%; once the controller is Idle it shows 100%.
            painting.update(controller.state() == osk::ApplyAllController::Idle
                                ? 1.0
                                : static_cast<double>(controller.progress() - 1) / options.steps,
                            strokes, secondsSince(phase));
            // A refused slice supplies the reason. Any result other than Again, whether finished
            // or refused, ends the loop.
            if (slice == osk::ApplyAllController::Slice::Refused) refusal = controller.stopReason();
            if (slice != osk::ApplyAllController::Slice::Again) break;
        }
    } else {
        // Slices run until runSlice returns false. The bar shows coverage as a share of the
        // target, so 0.4975 of 0.995 shows 50%.
        osk::CoveragePainter painter(core, facade, options.coverage);
        while (!interrupted && painter.runSlice(0.1))
            painting.update(painter.coverage() / options.coverage, strokes, secondsSince(phase));
        refusal = painter.refusal();
        // The bar is forced to 100% at the end unless Ctrl-C stopped it.
        if (!interrupted) painting.update(1.0, strokes, secondsSince(phase), true);
    }
    painting.finish();
    // Detail passes run only after a main painting that ended cleanly. phase is not reset, so
    // timings.painting includes them.
    if (refusal.empty() && !interrupted && options.detail > 0) {
        ProgressBar detail(console, !options.quiet, "Detail passes " + name);
        osk::DetailPainter painter(core, facade, options.detail);
        while (!interrupted && painter.runSlice(0.1)) detail.update(painter.progress(), strokes, secondsSince(phase));
        refusal = painter.refusal();
        if (!interrupted) detail.update(1.0, strokes, secondsSince(phase), true);
        detail.finish();
    }
    timings.painting = secondsSince(phase);
    timings.strokes = strokes;
    // A refusal is reported ahead of an interruption, and in that case nothing is written.
    if (!refusal.empty()) {
        console.err << "corvina paint: cannot paint '" << photoPath << "': " << refusal << "\n";
        return Failure;
    }
    // Interrupted is returned without writing, unless --partial asks to save the unfinished
    // painting.
    if (interrupted && !options.partial) {
        console.err << "corvina paint: interrupted; nothing written (--partial keeps what was painted)\n";
        return Interrupted;
    }

    phase = Clock::now();
    // The painting is written only here, after all painting has finished, so an interrupted run
    // without --partial never touches outPath.
    if (!osk::oskaImageIO.saveImage(outPath, project.result(), format)) {
        console.err << "corvina paint: cannot write '" << outPath << "'\n";
        return Failure;
    }
    timings.writing = secondsSince(phase);
    // The written path is the only thing paint prints on standard output.
    console.out << outPath << "\n";
    if (options.verbose) {
        char line[512];
        std::snprintf(line, sizeof line,
                      "corvina paint: %s: %d x %d, start-up %.3f s, loading %.3f s, feature map %.3f s, "
                      "painting %.3f s (%s strokes, %.0f per second), writing %.3f s\n",
                      name.c_str(), project.width(), project.height(), timings.startUp, timings.loading,
                      timings.features, timings.painting, withThousands(timings.strokes).c_str(),
                      timings.painting > 0 ? timings.strokes / timings.painting : 0.0, timings.writing);
        console.err << line;
    }
    return Success;
}

// ---- several photos: one process each, a few at a time -------------------------------------

// Output files for the photos in the folder; photos with the same name get a number.
std::vector<std::string> batchOutputs(const PaintOptions& options) {
    // Files are named after each photo's stem in the output folder. For example, a/cat.jpg and
    // b/cat.png give cat.png and cat-2.png with the default format.
    std::vector<std::string> outputs;
    std::map<std::string, int> used;
    for (const std::string& photo : options.photos) {
        std::string stem = fs::path(photo).stem().string();
        // A photo path with no stem is named "painting".
        if (stem.empty()) stem = "painting";
        const int count = ++used[stem];
        if (count > 1) stem += "-" + std::to_string(count);
        outputs.push_back((fs::path(options.out) / (stem + "." + options.batchFormat)).string());
    }
    return outputs;
}

// Each painter is a full "corvina paint" of one photo into one file. passThrough holds the
// painting options as the user gave them. Standard output is inherited, so each painter's path
// line appears in this command's output.
pid_t spawnPainter(const PaintOptions& options, const std::string& photo, const std::string& out) {
    std::vector<std::string> args = {"corvina", "paint", photo, "--out", out, "--quiet"};
    args.insert(args.end(), options.passThrough.begin(), options.passThrough.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int paintMany(const PaintOptions& options, Console& console) {
    std::error_code ec;
    // An error from create_directories is ignored; the is_directory check that follows decides
    // whether to go on.
    fs::create_directories(options.out, ec);
    if (!fs::is_directory(options.out, ec)) {
        console.err << "corvina paint: cannot create the folder '" << options.out << "'\n";
        return Failure;
    }
    // Place the database and check the style once, before any painter starts.
    if (!openCore("paint", options.dataDir, console)) return Failure;
    // An unknown style throws a single UsageError here instead of failing once in every painter;
    // the core is then dropped, because each painter opens its own.
    chooseStyle(*osk::atelierGlobal, options.style);
    osk::atelierGlobal.reset();

    const std::vector<std::string> outputs = batchOutputs(options);
    // Same rule as the gallery: when hardware_concurrency reports 0, one photo is painted at a
    // time.
    const int jobs = std::max(1, options.jobs > 0 ? options.jobs
                                                  : static_cast<int>(std::thread::hardware_concurrency()));
    const auto start = Clock::now();
    std::size_t finished = 0, failed = 0;
    runPainterProcesses(
        options.photos.size(), jobs,
        [&](std::size_t i) {
            const pid_t pid = spawnPainter(options, options.photos[i], outputs[i]);
            if (pid < 0) console.err << "corvina paint: cannot start a painter for '" << options.photos[i] << "'\n";
            return pid;
        },
        [&](std::size_t i, bool ok) {
            ++finished;
            if (!ok) ++failed;
            if (!options.quiet)
                console.err << "[" << finished << "/" << options.photos.size() << "] " << options.photos[i]
                            << (ok ? " -> " + outputs[i] : std::string(": failed")) << "\n";
        });
    if (!options.quiet) {
        char line[160];
        std::snprintf(line, sizeof line, "corvina paint: %zu of %zu photos painted in %.1f s\n",
                      options.photos.size() - failed, options.photos.size(), secondsSince(start));
        console.err << line;
    }
    // A single failed photo makes the whole batch fail.
    return failed == 0 ? Success : Failure;
}

int runPaint(const std::vector<std::string>& args, Console& console) {
    const PaintOptions options = parsePaintOptions(args);
    std::error_code ec;
    // Batch mode applies to several photos, or to one photo when OUT names an existing folder.
    if (options.photos.size() > 1 || fs::is_directory(options.out, ec)) {
        if (options.photos.size() == 1) {
            PaintOptions single = options;
            single.out = batchOutputs(options).front();
            // One photo into a folder is painted in this process, under the file name batchOutputs
            // gives it.
            return paintOne(single, options.photos.front(), single.out, console);
        }
        return paintMany(options, console);
    }
    return paintOne(options, options.photos.front(), options.out, console);
}

// A namespace-scope object that registers the "paint" command with its summary, usage text and
// entry point.
const CommandRegistration registration({
    "paint",
    "Paint photos in a style and write the paintings",
    kPaintUsage,
    runPaint,
});

}  // namespace

}  // namespace corvina

// corvina gallery PHOTO -o SHEET: paints the photo in every style of the database and
// writes one contact sheet, a labelled cell per style, to compare the styles at a glance.
// Each cell is a whole `corvina paint` run (in this process, or in painters of their own
// with --jobs), so a cell looks exactly as that style paints from the command line.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Command.h"
#include "PainterProcesses.h"
#include "CoreAccess.h"
#include "PaintOptions.h"
#include "StyleChoice.h"
#include "TinyFont.h"
#include "domain/Atelier.h"
#include "image/OskaImageIO.h"

// The environment handed unchanged to each painter that spawnPainter starts.
extern char** environ;

namespace corvina {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The ranges stated here are the bounds that parseGalleryOptions passes to parseInteger, so the
// two must be changed together.
const char* const kUsage =
    "Usage: corvina gallery PHOTO -o SHEET [options]\n"
    "\n"
    "Paints PHOTO in every style of the database, each to full coverage, and writes\n"
    "one contact sheet with the folder and the style's name under each painting.\n"
    "The format follows SHEET's extension: .png, .jpg/.jpeg, .tif/.tiff or .bmp.\n"
    "\n"
    "Options:\n"
    "  -o, --out SHEET       the contact sheet (required)\n"
    "  --folder NAME         only the styles of this style folder\n"
    "  --cell N              shrink the photo so that its longer side is at most N\n"
    "                        pixels before painting (16 to 2000; default 360)\n"
    "  --detail N            add N detail passes to every painting, as\n"
    "                        corvina paint --detail does (0 to 4; default 0)\n"
    "  --seed N              paint the same sheet every time (0 to 4294967295)\n"
    "  --jobs N              paint N styles at a time (1 to 256; default: one per\n"
    "                        processor core)\n"
    "  --data-dir DIR        the folder holding the database (default: the user's\n"
    "                        Corvina data folder; made from the template on first use)\n"
    "  -q, --quiet           no progress lines\n"
    "  -h, --help            show this help\n"
    "\n"
    "Example:\n"
    "  corvina gallery portrait.jpg -o styles.png --folder \"Watercolor\" --seed 1\n";

// The parsed options: photo and out are set whenever parseGalleryOptions returns, and every other
// field keeps the default shown here when its option is not given.
struct GalleryOptions {
    // seed holds the decimal text handed on to each painting as --seed; it is empty when no --seed
    // was given, and then paintArguments leaves the option out.
    std::string photo, out, folder, dataDir, seed;
    int cell = 360;
    int detail = 0;
    // runGallery resolves 0 to std::thread::hardware_concurrency(), and to 1 when that reports 0.
    int jobs = 0;  // 0: one per core
    bool quiet = false;
};

// Each argument is either an option (through readOption) or the photo. A lone "-" counts as a
// photo, because only arguments longer than one character that start with '-' are treated as
// options. Exactly one photo and an -o are required, and every problem is thrown as a UsageError.
GalleryOptions parseGalleryOptions(const std::vector<std::string>& args) {
    GalleryOptions options;
    std::vector<std::string> photos;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (readOption(args, i, "--out", value, "-o")) {
            options.out = value;
        } else if (readOption(args, i, "--folder", value)) {
            options.folder = value;
        } else if (readOption(args, i, "--cell", value)) {
            options.cell = static_cast<int>(parseInteger("--cell", value, 16, 2000));
        } else if (readOption(args, i, "--detail", value)) {
            options.detail = static_cast<int>(parseInteger("--detail", value, 0, 4));
        } else if (readOption(args, i, "--seed", value)) {
            // Parsing and printing the number back normalises the text, so "--seed 007" reaches
            // each painting as "7".
            options.seed = std::to_string(parseInteger("--seed", value, 0, 4294967295LL));
        } else if (readOption(args, i, "--jobs", value)) {
            options.jobs = static_cast<int>(parseInteger("--jobs", value, 1, 256));
        } else if (readOption(args, i, "--data-dir", value)) {
            options.dataDir = value;
        } else if (args[i] == "-q" || args[i] == "--quiet") {
            options.quiet = true;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw UsageError("unknown option '" + args[i] + "'");
        } else {
            photos.push_back(args[i]);
        }
    }
    // Both "no photo" and "two photos" end here, before the database is touched.
    if (photos.size() != 1) throw UsageError("corvina gallery paints exactly one PHOTO");
    if (options.out.empty()) throw UsageError("-o SHEET is required");
    options.photo = photos.front();
    // formatForPath throws for an unknown extension, so "-o sheet.gif" is rejected even before the
    // photo is opened.
    formatForPath(options.out);  // a usage error before any work
    return options;
}

// A lower-cased copy used for case-insensitive folder matching; for example, "--folder watercolor"
// picks the folder "Watercolor". The cast to unsigned char keeps std::tolower away from negative
// char values.
std::string folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The styles the sheet shows; empty after saying why on console.err.
std::vector<StyleName> galleryStyles(const GalleryOptions& options, Console& console) {
    // A database that cannot be opened yields an empty list, which runGallery treats as failure.
    if (!openCore("gallery", options.dataDir, console)) return {};
    std::vector<StyleName> styles = allStyles(*osk::atelierGlobal);
    // The style names stay usable after the reset because styles holds its own StyleName values.
    osk::atelierGlobal.reset();  // every painting opens the database afresh
    if (options.folder.empty()) {
        if (styles.empty()) console.err << "corvina gallery: the database holds no styles\n";
        return styles;
    }
    std::vector<StyleName> chosen;
    std::vector<std::string> folderNames;
    for (const StyleName& style : styles) {
        // A style matches when its folder equals --folder, ignoring case.
        if (folded(style.folder) == folded(options.folder)) chosen.push_back(style);
        // A name is added only when it differs from the previous one, so a run of styles in the
        // same folder lists that folder once in the error message.
        if (folderNames.empty() || folderNames.back() != style.folder) folderNames.push_back(style.folder);
    }
    if (chosen.empty()) {
        console.err << "corvina gallery: no style folder is called '" << options.folder << "'; the folders are";
        // This prints, for example, "the folders are 'A', 'B'": the first name follows a space and
        // each later one follows a comma.
        for (std::size_t i = 0; i < folderNames.size(); ++i) console.err << (i ? ", '" : " '") << folderNames[i] << "'";
        console.err << "\n";
    }
    return chosen;
}

// The `corvina paint` arguments that paint one cell.
std::vector<std::string> paintArguments(const GalleryOptions& options, const StyleName& style,
                                        const std::string& cellPath) {
    // Each cell is the photo shrunk to --cell pixels on its longer side and painted quietly into
    // its own file in the style's full folder/style name.
    std::vector<std::string> args = {"paint", options.photo, "--out", cellPath, "--style", style.full(),
                                     "--max-side", std::to_string(options.cell), "--quiet"};
    // Detail, seed and data folder are passed only when set, so otherwise paint applies its own
    // defaults, exactly as a bare command line would.
    if (options.detail > 0) args.insert(args.end(), {"--detail", std::to_string(options.detail)});
    if (!options.seed.empty()) args.insert(args.end(), {"--seed", options.seed});
    if (!options.dataDir.empty()) args.insert(args.end(), {"--data-dir", options.dataDir});
    return args;
}

// Paints every cell in this process; what a painting says about a failure goes to console.err.
void paintInProcess(const GalleryOptions& options, const std::vector<StyleName>& styles,
                    const std::vector<std::string>& cells, Console& console) {
    // Cells are painted one after another, and cells[i] belongs to styles[i].
    for (std::size_t i = 0; i < styles.size(); ++i) {
        std::ostringstream ignored;
        // Each painting gets its own Console whose standard output goes to a discarded stream, so
        // the path that paint prints never mixes with the sheet path this command prints.
        Console cellConsole{ignored, console.err, false};
        runCorvina(paintArguments(options, styles[i], cells[i]), cellConsole);
        // Each paint run opens the core for itself; dropping it here means the next cell opens the
        // database afresh instead of finding this cell's project.
        osk::atelierGlobal.reset();
        // Progress is counted in index order, for example "[3/12] Folder/Style".
        if (!options.quiet) console.err << "[" << i + 1 << "/" << styles.size() << "] " << styles[i].full() << "\n";
    }
}

// Reruns this same executable (through /proc/self/exe) with "corvina" as argv[0] followed by the
// paint arguments. It returns the child's pid, or -1 when posix_spawn fails. argv points into
// args' strings, which live until posix_spawn has returned.
pid_t spawnPainter(std::vector<std::string> args) {
    args.insert(args.begin(), "corvina");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The painter names its file on standard output; the sheet is what this command names.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes to /dev/null; standard error is inherited, so a painter's own
    // failure messages still reach the user.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Paints the cells in painters of their own, jobs at a time.
void paintInPainters(const GalleryOptions& options, int jobs, const std::vector<StyleName>& styles,
                     const std::vector<std::string>& cells, Console& console) {
    // finished counts completions in the order they arrive, which need not be index order, so
    // "[n/N]" and the style named with it both describe the painter that just ended.
    std::size_t finished = 0;
    runPainterProcesses(
        styles.size(), jobs,
        [&](std::size_t i) {
            // A painter that cannot be started is reported here, and its -1 is returned to
            // runPainterProcesses.
            const pid_t pid = spawnPainter(paintArguments(options, styles[i], cells[i]));
            if (pid < 0) console.err << "corvina gallery: cannot start a painter for '" << styles[i].full() << "'\n";
            return pid;
        },
        [&](std::size_t i, bool) {
            ++finished;
            if (!options.quiet) console.err << "[" << finished << "/" << styles.size() << "] " << styles[i].full() << "\n";
        });
}

// ---- the sheet ----------------------------------------------------------------------------

constexpr int kMargin = 12;
// The sheet has at most this many columns; more styles wrap onto further rows.
constexpr int kColumnsAtMost = 8;
constexpr uint32_t kBackground = 0xFF262626u;
constexpr uint32_t kFolderColor = 0xFFA0A0A0u;
constexpr uint32_t kStyleColor = 0xFFF0F0F0u;
constexpr uint32_t kMissingCell = 0xFF404040u;
constexpr uint32_t kWarningColor = 0xFF4040FFu;  // red: the style painted nothing

// Shortens text to at most width pixels at the scale, ending it with "." when cut.
std::string fitted(std::string text, int width, int scale) {
    // The text is trimmed one character at a time from the end until it plus "." fits; if not even
    // "." fits, "." alone is returned.
    if (textWidth(text, scale) <= width) return text;
    while (!text.empty() && textWidth(text + ".", scale) > width) text.pop_back();
    return text + ".";
}

// Lays the cells out in rows; a cell that could not be read is a grey square marked in red.
// Returns the number of cells that were missing.
int composeSheet(const std::vector<StyleName>& styles, const std::vector<std::string>& cells, osk::ImageRGBA& sheet) {
    // pictures is index-aligned with cells and styles; an entry that could not be read stays an
    // empty, invalid image.
    std::vector<osk::ImageRGBA> pictures(cells.size());
    int cellWidth = 1, cellHeight = 1, missing = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::error_code ec;
        // A missing file, a failed load and an invalid image all count as a missing cell.
        if (!fs::exists(cells[i], ec) || !osk::oskaImageIO.loadImage(cells[i], pictures[i]) ||
            !pictures[i].isValid()) {
            pictures[i] = osk::ImageRGBA();
            ++missing;
            continue;
        }
        // The grid cell takes the largest width and the largest height among the pictures that
        // loaded, so pictures of different shapes share one grid.
        cellWidth = std::max(cellWidth, static_cast<int>(pictures[i].width));
        cellHeight = std::max(cellHeight, static_cast<int>(pictures[i].height));
    }
    // When nothing loaded, the 1 x 1 starting size would leave the grey squares invisible, so
    // every cell becomes 120 x 120.
    if (missing == static_cast<int>(cells.size())) cellWidth = cellHeight = 120;

    const int count = static_cast<int>(cells.size());
    // styles is never empty here (runGallery stops earlier), so columns is at least 1. For
    // example, 19 styles give 8 columns and (19 + 7) / 8 = 3 rows.
    const int columns = std::min(count, kColumnsAtMost);
    const int rows = (count + columns - 1) / columns;
    // Style names are drawn at scale 2 only when cells are at least 240 pixels wide; the folder
    // line always uses scale 1.
    const int styleScale = cellWidth >= 240 ? 2 : 1;
    // Below each picture: a 4-pixel gap, the folder line, another 4-pixel gap, then the style
    // line.
    const int labelHeight = 4 + textHeight(1) + 4 + textHeight(styleScale);
    const int rowHeight = cellHeight + labelHeight + kMargin;
    // For example, 8 columns of 360-pixel cells give 12 + 8 × (360 + 12) = 2988 pixels.
    const int width = kMargin + columns * (cellWidth + kMargin);
    const int height = kMargin + rows * rowHeight;
    sheet.setSize(width, height);
    sheet.clear(kBackground);

    for (int i = 0; i < count; ++i) {
        const int left = kMargin + (i % columns) * (cellWidth + kMargin);
        const int top = kMargin + (i / columns) * rowHeight;
        const osk::ImageRGBA& picture = pictures[i];
        bool painted = picture.isValid();
        if (painted) {
            // Centred in its cell when its shape differs from the others'.
            const int x = left + (cellWidth - static_cast<int>(picture.width)) / 2;
            const int y = top + (cellHeight - static_cast<int>(picture.height)) / 2;
            // The top-down offset is turned into the y that sheet.draw takes by subtracting it and
            // the picture's height from the sheet's height.
            sheet.draw(picture, osk::Point<int>(x, height - y - static_cast<int>(picture.height)));
        } else {
            // A failed style still takes its place in the grid, as a grey square the size of a
            // cell.
            osk::ImageRGBA blank(cellWidth, cellHeight);
            blank.clear(kMissingCell);
            sheet.draw(blank, osk::Point<int>(left, height - top - cellHeight));
        }
        const int labelTop = top + cellHeight + 4;
        drawText(sheet, left, labelTop, fitted(styles[i].folder, cellWidth, 1), kFolderColor, 1);
        // The style name turns to the warning colour when its picture is missing, so the failure
        // shows on the sheet itself.
        drawText(sheet, left, labelTop + textHeight(1) + 4, fitted(styles[i].style, cellWidth, styleScale),
                 painted ? kStyleColor : kWarningColor, styleScale);
    }
    return missing;
}

// A private folder for the cells, removed when the gallery is done.
class CellFolder {
public:
    // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder. When it
    // fails, path_ stays empty, and runGallery checks for that.
    CellFolder() {
        std::string pattern = (fs::temp_directory_path() / "corvina-gallery-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~CellFolder() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing; a folder that cannot be
        // removed is left behind silently.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // Copying is deleted so that only one object ever removes the folder.
    CellFolder(const CellFolder&) = delete;
    CellFolder& operator=(const CellFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The order of steps: check the arguments, the output folder, the photo and the styles; then paint
// every cell; then compose and write the sheet. The cheap checks come before any painting.
int runGallery(const std::vector<std::string>& args, Console& console) {
    const GalleryOptions options = parseGalleryOptions(args);
    const auto start = Clock::now();
    const fs::path outFolder = fs::path(options.out).parent_path();
    std::error_code ec;
    // An empty parent path means the current folder, which is taken to exist.
    if (!outFolder.empty() && !fs::is_directory(outFolder, ec)) {
        console.err << "corvina gallery: cannot write '" << options.out << "': the folder '" << outFolder.string()
                    << "' does not exist\n";
        return Failure;
    }
    {
        // The image is dropped at the end of this block; each painting loads the photo on its own.
        osk::ImageRGBA photo;  // one clear message for a bad photo instead of one per style
        if (!loadPhoto("gallery", options.photo, console, photo)) return Failure;
    }
    const std::vector<StyleName> styles = galleryStyles(options, console);
    // galleryStyles has already said why the list is empty.
    if (styles.empty()) return Failure;

    // The folder lives until runGallery returns, so the cells are deleted only after composeSheet
    // has read them, on every return path from here on.
    const CellFolder folder;
    if (folder.path().empty()) {
        console.err << "corvina gallery: cannot create a temporary folder for the paintings\n";
        return Failure;
    }
    std::vector<std::string> cells;
    // The cells are named cell-0.png, cell-1.png and so on, matching the index of their style.
    for (std::size_t i = 0; i < styles.size(); ++i)
        cells.push_back((fs::path(folder.path()) / ("cell-" + std::to_string(i) + ".png")).string());

    // hardware_concurrency may report 0; std::max turns that into one job, which paints in this
    // process.
    const int jobs = std::max(1, options.jobs > 0 ? options.jobs
                                                  : static_cast<int>(std::thread::hardware_concurrency()));
    // With one job, no process is started: every cell runs through runCorvina here.
    if (jobs == 1)
        paintInProcess(options, styles, cells, console);
    else
        paintInPainters(options, jobs, styles, cells, console);

    osk::ImageRGBA sheet;
    const int missing = composeSheet(styles, cells, sheet);
    // The extension was already checked during parsing, so formatForPath only supplies the
    // encoding here.
    if (!osk::oskaImageIO.saveImage(options.out, sheet, formatForPath(options.out))) {
        console.err << "corvina gallery: cannot write '" << options.out << "'\n";
        return Failure;
    }
    // The sheet's path goes to standard output only once it has been written.
    console.out << options.out << "\n";
    if (!options.quiet) {
        char line[160];
        std::snprintf(line, sizeof line, "corvina gallery: %zu styles in %.1f s\n", styles.size(),
                      std::chrono::duration<double>(Clock::now() - start).count());
        console.err << line;
    }
    // The sheet is still written with grey cells, but the exit status reports the failure.
    if (missing > 0) {
        console.err << "corvina gallery: " << missing << " of " << styles.size()
                    << " styles could not paint the photo (their cells are grey)\n";
        return Failure;
    }
    return Success;
}

// A namespace-scope object that registers the "gallery" command with its one-line summary, usage
// text and entry point.
const CommandRegistration registration({
    "gallery",
    "Paint a photo in every style and write one contact sheet",
    kUsage,
    runGallery,
});

}  // namespace

}  // namespace corvina

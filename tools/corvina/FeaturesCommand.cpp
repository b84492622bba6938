// corvina features PHOTO --out DIR: pictures of a photograph's feature map.
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Command.h"
#include "FeatureMapPictures.h"
#include "image/FeatureExtraction.h"
#include "image/OskaImageIO.h"

namespace corvina {

namespace {

namespace fs = std::filesystem;

// The dispatcher prints this for -h or --help and after any UsageError from parseOptions.
const char* const kUsage =
    "Usage: corvina features PHOTO --out DIR [--spacing N]\n"
    "\n"
    "Computes the feature map of PHOTO (the direction field and edge map that\n"
    "automatic strokes follow) and writes pictures of it into DIR, which is\n"
    "created when missing:\n"
    "\n"
    "  direction.png       short lines along the direction field over the dimmed\n"
    "                      photo, more opaque where the field is stronger\n"
    "  orientation.png     colour = orientation (red horizontal, cyan vertical,\n"
    "                      yellow-green and violet the diagonals),\n"
    "                      brightness = strength, black = no direction\n"
    "  edges.png           the thinned edges, white on black\n"
    "  magnitude.png       the smoothed gradient magnitude, stretched to white\n"
    "  lightness.png       the lightness the field is computed from\n"
    "  hue-saturation.png  the coarse hue and saturation kept for each pixel\n"
    "\n"
    "Options:\n"
    "  -o, --out DIR   folder for the pictures (required)\n"
    "  --spacing N     pixels between the lines of direction.png (2 to 1000;\n"
    "                  by default about 1/48 of the shorter side)\n"
    "  -h, --help      show this help\n";

struct Options {
    std::string photo;
    std::string outDir;
    // Only parseSpacing sets a non-zero value, and it is always between 2 and 1000.
    int spacing = 0;  // 0: chosen from the picture size
};

// stoi throws on text that is not a number or is out of int range; used is then reset to 0 so the
// check below rejects it. "12px" stops after two characters and fails the size check.
int parseSpacing(const std::string& text) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || value < 2 || value > 1000)
        throw UsageError("--spacing wants a whole number from 2 to 1000, not '" + text + "'");
    return value;
}

Options parseOptions(const std::vector<std::string>& args) {
    Options options;
    std::vector<std::string> positional;
    // readOption may step i over a separate value, so the loop's ++i then moves past that value
    // too.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string spacing;
        // Accepts "-o DIR", "--out DIR" and "--out=DIR"; when repeated, the last one wins, as it
        // does for --spacing.
        if (readOption(args, i, "--out", options.outDir, "-o"))
            continue;
        else if (readOption(args, i, "--spacing", spacing))
            options.spacing = parseSpacing(spacing);
        else if (arg == "--") {  // everything after it is a file name
            positional.insert(positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else if (!arg.empty() && arg[0] == '-')
            throw UsageError("unknown option '" + arg + "'");
        else
            positional.push_back(arg);
    }
    // Checked after the whole command line is read, so a missing photo is reported before a
    // missing --out.
    if (positional.empty()) throw UsageError("which photo? Give the path of a picture file");
    if (positional.size() > 1) throw UsageError("one photo at a time, got " + std::to_string(positional.size()));
    if (options.outDir.empty()) throw UsageError("--out DIR is required");
    options.photo = positional[0];
    return options;
}

// Shows the extraction's percentages on one line of the error stream.
class ProgressLine {
public:
    ProgressLine(Console& console, std::string title) : console_(console), title_(std::move(title)) {
        // A terminal gets no colon, because each update rewrites the whole line after "\r".
        console_.err << title_ << (console_.errIsTerminal ? "" : ":") << std::flush;
    }
    bool operator()(int percent) {
        // On a terminal the line is redrawn as "... pixels 40%". Elsewhere the percentages are
        // appended as " 0% 10% ...", so a log file keeps a single line.
        if (console_.errIsTerminal)
            console_.err << "\r" << title_ << " " << percent << "%" << std::flush;
        else
            console_.err << " " << percent << "%" << std::flush;
        // Always true; the lambda at the extraction call passes this value back to
        // extractFeatures.
        return true;
    }
    // Ends the progress line so later messages start on a fresh line; it runs once on both the
    // normal and the exception path.
    void finish() { console_.err << "\n"; }

private:
    Console& console_;
    std::string title_;
};

int runFeatures(const std::vector<std::string>& args, Console& console) {
    const Options options = parseOptions(args);

    osk::ImageRGBA photo;
    // loadPhoto has already printed the reason.
    if (!loadPhoto("features", options.photo, console, photo)) return Failure;

    const fs::path outDir(options.outDir);
    std::error_code ec;
    // An existing folder is not an error; is_directory then decides, so a path that names an
    // existing file is refused here.
    fs::create_directories(outDir, ec);
    if (!fs::is_directory(outDir)) {
        console.err << "corvina features: cannot create the folder '" << options.outDir << "'"
                    << (ec ? ": " + ec.message() : std::string()) << "\n";
        return Failure;
    }

    osk::ImageRGBA featureMap;
    ProgressLine progress(console, "corvina features: extracting " + std::to_string(photo.width) + " x " +
                                       std::to_string(photo.height) + " pixels");
    try {
        osk::extractFeatures(photo, featureMap, [&progress](int percent) { return progress(percent); });
    } catch (...) {
        progress.finish();
        throw;
    }
    progress.finish();

    // The default spacing comes from the feature map's size.
    const int spacing = options.spacing > 0 ? options.spacing : defaultGlyphSpacing(featureMap);
    // The pictures that need only the map; direction.png is written separately first because it
    // also needs the spacing.
    const std::pair<const char*, osk::ImageRGBA (*)(const osk::ImageRGBA&)> pictures[] = {
        {"orientation.png", orientationPicture}, {"edges.png", edgesPicture},
        {"magnitude.png", magnitudePicture},     {"lightness.png", lightnessPicture},
        {"hue-saturation.png", hueSaturationPicture},
    };
    // Each path written is printed to out, so a script can collect the files; a failed write is
    // reported and returns false.
    const auto save = [&](const char* name, const osk::ImageRGBA& picture) {
        const std::string path = (outDir / name).string();
        if (!osk::oskaImageIO.saveImage(path, picture, osk::EncodingFormat{osk::EncodingFormat::PNG})) {
            console.err << "corvina features: cannot write '" << path << "'\n";
            return false;
        }
        console.out << path << "\n";
        return true;
    };
    // The first failed write stops the command with Failure, and files already written stay in the
    // folder.
    if (!save("direction.png", directionGlyphPicture(featureMap, spacing))) return Failure;
    for (const auto& [name, make] : pictures)
        if (!save(name, make(featureMap))) return Failure;
    return Success;
}

// Registered during static initialisation, so "features" is in the command list before main runs.
const CommandRegistration registration({
    "features",
    "Write pictures of a photo's direction field, edges, magnitude and lightness",
    kUsage,
    runFeatures,
});

}  // namespace

}  // namespace corvina

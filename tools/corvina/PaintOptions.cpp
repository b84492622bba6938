/*
 * Turns the paint command's arguments into PaintOptions and provides the shared parsers that the
 * gallery command also calls, parseInteger and formatForPath among them. Every bad value becomes a
 * UsageError whose message names the option, the accepted range and the text given.
 * parsePaintOptions validates each value as it reads it, then checks the rules that span options:
 * required arguments, options that exclude each other, and the output format. It also records in
 * passThrough the painting options as written, so batch painters can be started with the same
 * settings.
 */
#include "PaintOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include "Command.h"

namespace corvina {

// The ranges stated here are the bounds that parsePaintOptions enforces, so the two must be
// changed together.
const char* const kPaintUsage =
    "Usage: corvina paint PHOTO... -o OUT [options]\n"
    "\n"
    "Paints each PHOTO in a style, stroke after stroke, until the picture is\n"
    "covered, and writes the painting to OUT. The format follows OUT's extension:\n"
    ".png, .jpg/.jpeg, .tif/.tiff or .bmp. With several photos (or when OUT is an\n"
    "existing folder) OUT is a folder, created when missing, and each painting is\n"
    "written there under its photo's name. A painting is written only once it is\n"
    "complete: an existing file is never left half-written. Ctrl-C stops and\n"
    "writes nothing.\n"
    "\n"
    "Options:\n"
    "  -o, --out OUT         the painting, or the folder for several (required)\n"
    "  --style FOLDER/STYLE  the style to paint in, as 'corvina styles' lists them;\n"
    "                        the style's name alone will do when it is unique\n"
    "                        (default: the first style of the first folder)\n"
    "  --coverage F          paint until this share of the picture is painted,\n"
    "                        more than 0 and at most 1 (default 0.995)\n"
    "  --steps N             instead: apply the style at N random points, as the\n"
    "                        desktop's Apply All does (1 to 10000000)\n"
    "  --detail N            then paint N detail passes (0 to 4; default 0), each\n"
    "                        with strokes half the size of the one before, only\n"
    "                        where the painting still differs from the photo\n"
    "  --max-side N          first shrink the photo so that its longer side is at\n"
    "                        most N pixels (16 to 20000)\n"
    "  --size WxH            first resample the photo to W x H pixels (16 to 20000)\n"
    "  --on-photo            paint over the photo instead of a background\n"
    "  --background COLOR    the canvas colour, #RRGGBB (default #FFFFFF)\n"
    "  --area N              spread of the strokes around each point (0 to 1000;\n"
    "                        default 50)\n"
    "  --density N           strokes placed at each point (1 to 1000; default 50)\n"
    "  --scale F             scale of the strokes (0.1 to 10; default 1)\n"
    "  --seed N              paint the same painting every time (0 to 4294967295)\n"
    "  --data-dir DIR        the folder holding the database (default: the user's\n"
    "                        Corvina data folder; made from the template on first use)\n"
    "  --jobs N              with several photos, paint N at a time (1 to 256;\n"
    "                        default: one per processor core)\n"
    "  --format EXT          with several photos, the format of the paintings:\n"
    "                        png, jpg, tif or bmp (default png)\n"
    "  --partial             on Ctrl-C, write what was painted so far\n"
    "  -q, --quiet           no progress bar\n"
    "  -v, --verbose         say where the time went\n"
    "  -h, --help            show this help\n"
    "\n"
    "Example:\n"
    "  corvina paint holiday.jpg -o holiday-painted.png --style \"Oil painting/Impasto\"\n";

// Accepts only text that stoll reads in full and that lies within [low, high]. For example,
// "--cell 12" is rejected as below 16, and "12px" is rejected because only two of its four
// characters were read.
long long parseInteger(const std::string& option, const std::string& text, long long low, long long high) {
    std::size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        // Both non-numeric text and values beyond long long end up as a usage error below.
        used = 0;
    }
    if (used == 0 || used != text.size() || value < low || value > high)
        throw UsageError(option + " wants a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + text + "'");
    return value;
}

namespace {

// lowIncluded chooses between a closed and an open lower bound: --scale accepts 0.1 itself, while
// --coverage refuses 0.
double parseNumber(const std::string& option, const std::string& text, double low, double high,
                   bool lowIncluded) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    const bool aboveLow = lowIncluded ? value >= low : value > low;
    // stod accepts "inf" and "nan", so std::isfinite is needed to reject them.
    if (used == 0 || used != text.size() || !std::isfinite(value) || !aboveLow || value > high) {
        std::ostringstream range;
        range << (lowIncluded ? "from " : "above ") << low << " to " << high;
        throw UsageError(option + " wants a number " + range.str() + ", not '" + text + "'");
    }
    return value;
}

// Splits at the first 'x' or 'X': "1600x1200" gives 1600 and 1200, and each side must be from 16
// to 20000.
void parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) throw UsageError("--size wants WxH, for example 1600x1200, not '" + text + "'");
    width = static_cast<int>(parseInteger("--size", text.substr(0, x), 16, 20000));
    height = static_cast<int>(parseInteger("--size", text.substr(x + 1), 16, 20000));
}

// Returns the extension, dot included, in lower case: "photo.PNG" gives ".png", and a path without
// an extension gives "".
std::string lowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return extension;
}

}  // namespace

// The '#' is optional. Exactly six hex digits are required.
uint32_t parseColor(const std::string& text) {
    const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    const bool valid = hex.size() == 6 && std::all_of(hex.begin(), hex.end(), [](unsigned char c) {
                           return std::isxdigit(c) != 0;
                       });
    if (!valid) throw UsageError("a colour is written #RRGGBB, for example #F5F0E6, not '" + text + "'");
    const uint32_t rgb = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    const uint32_t red = rgb >> 16, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    // Red goes to the lowest byte, blue to bits 16–23 and full alpha to the top byte: #F5F0E6
    // becomes 0xFFE6F0F5.
    return 0xFF000000u | (blue << 16) | (green << 8) | red;
}

// The extension is matched case-insensitively; anything other than the four listed formats throws
// a UsageError.
osk::EncodingFormat formatForPath(const std::string& path) {
    const std::string extension = lowerExtension(path);
    if (extension == ".png") {
        // Paintings are busy pictures: zlib level 3 writes them in about half the time of
        // the default level 6 and the files come out no larger.
        osk::EncodingFormat png{osk::EncodingFormat::PNG};
        png.pngCompression = 3;
        return png;
    }
    if (extension == ".jpg" || extension == ".jpeg") {
        osk::EncodingFormat jpeg{osk::EncodingFormat::JPEG};
        jpeg.jpegQuality = 90;
        return jpeg;
    }
    if (extension == ".tif" || extension == ".tiff") return osk::EncodingFormat{osk::EncodingFormat::TIFF};
    if (extension == ".bmp") return osk::EncodingFormat{osk::EncodingFormat::BMP};
    throw UsageError("cannot tell the format of '" + path + "': end it in .png, .jpg, .tif or .bmp");
}

PaintOptions parsePaintOptions(const std::vector<std::string>& args) {
    PaintOptions options;
    bool coverageGiven = false, backgroundGiven = false, maxSideGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        const std::size_t before = i;
        // Every painting option is handed on to the painters of several photos as it was given.
        const auto keep = [&] { options.passThrough.insert(options.passThrough.end(), args.begin() + before,
                                                          args.begin() + static_cast<std::ptrdiff_t>(i) + 1); };
        // --out is not kept, because each batch painter is given its own --out.
        if (readOption(args, i, "--out", options.out, "-o")) {
        } else if (readOption(args, i, "--style", options.style)) {
            keep();
        } else if (readOption(args, i, "--coverage", value)) {
            options.coverage = parseNumber("--coverage", value, 0.0, 1.0, false);
            coverageGiven = true;
            keep();
        } else if (readOption(args, i, "--steps", value)) {
            options.steps = static_cast<int>(parseInteger("--steps", value, 1, 10000000));
            keep();
        } else if (readOption(args, i, "--detail", value)) {
            options.detail = static_cast<int>(parseInteger("--detail", value, 0, 4));
            keep();
        } else if (readOption(args, i, "--max-side", value)) {
            options.maxSide = static_cast<int>(parseInteger("--max-side", value, 16, 20000));
            maxSideGiven = true;
            keep();
        } else if (readOption(args, i, "--size", value)) {
            parseSize(value, options.width, options.height);
            keep();
        } else if (arg == "--on-photo") {
            options.onPhoto = true;
            keep();
        } else if (readOption(args, i, "--background", value)) {
            options.background = parseColor(value);
            backgroundGiven = true;
            keep();
        } else if (readOption(args, i, "--area", value)) {
            options.area = static_cast<int>(parseInteger("--area", value, 0, 1000));
            keep();
        } else if (readOption(args, i, "--density", value)) {
            options.density = static_cast<int>(parseInteger("--density", value, 1, 1000));
            keep();
        } else if (readOption(args, i, "--scale", value)) {
            options.scale = parseNumber("--scale", value, 0.1, 10.0, true);
            keep();
        } else if (readOption(args, i, "--seed", value)) {
            options.seed = static_cast<uint32_t>(parseInteger("--seed", value, 0, 4294967295LL));
            keep();
        } else if (readOption(args, i, "--data-dir", options.dataDir)) {
            keep();
        } else if (readOption(args, i, "--jobs", value)) {
            // --jobs, --format and --quiet concern only the batch itself and are not kept; the
            // painters are given --quiet by spawnPainter.
            options.jobs = static_cast<int>(parseInteger("--jobs", value, 1, 256));
        } else if (readOption(args, i, "--format", value)) {
            // "JPG" becomes "jpg" and is then checked through formatForPath; "jpeg", "tiff" and
            // their upper-case forms are accepted too.
            options.batchFormat = lowerExtension("x." + value).substr(1);
            formatForPath("x." + options.batchFormat);
        } else if (arg == "--partial") {
            options.partial = true;
            keep();
        } else if (arg == "-q" || arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "-v" || arg == "--verbose") {
            options.verbose = true;
            keep();
        } else if (arg == "--") {
            options.photos.insert(options.photos.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else if (!arg.empty() && arg[0] == '-') {
            throw UsageError("unknown option '" + arg + "'");
        } else {
            options.photos.push_back(arg);
        }
    }
    if (options.photos.empty()) throw UsageError("which photo? Give the path of a picture file");
    if (options.out.empty()) throw UsageError("-o OUT is required: the painting's file, or a folder");
    // Only options given explicitly take part in these conflicts; defaults never do.
    if (coverageGiven && options.steps > 0) throw UsageError("give --coverage or --steps, not both");
    if (backgroundGiven && options.onPhoto) throw UsageError("give --on-photo or --background, not both");
    if (maxSideGiven && options.width > 0) throw UsageError("give --size or --max-side, not both");
    // Only a single file OUT is checked here; a folder OUT uses batchFormat, which --format has
    // already checked when given.
    if (options.photos.size() == 1 && !std::filesystem::is_directory(options.out)) formatForPath(options.out);
    return options;
}

}  // namespace corvina

// The command line of corvina paint.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/OskaImageIO.h"

namespace corvina {

extern const char* const kPaintUsage;

struct PaintOptions {
    std::vector<std::string> photos;
    std::string out;
    std::string style;  // empty: the style the core selects at start-up
    double coverage = 0.995;
    int steps = 0;      // > 0: that many apply-all steps instead of a coverage
    int detail = 0;     // detail passes after the painting
    int maxSide = 0;
    int width = 0, height = 0;
    bool onPhoto = false;
    uint32_t background = 0xFFFFFFFF;
    int area = 50;
    int density = 50;
    double scale = 1.0;
    std::optional<uint32_t> seed;
    std::string dataDir;
    int jobs = 0;  // 0: one per core
    std::string batchFormat = "png";
    bool quiet = false;
    bool partial = false;
    bool verbose = false;
    // The painting options again, for the painters of several photos.
    std::vector<std::string> passThrough;
};

// Throws UsageError for anything malformed, before any work is done.
PaintOptions parsePaintOptions(const std::vector<std::string>& args);

// The file format a painting is written in, from the file name's extension;
// UsageError for an extension we do not write.
osk::EncodingFormat formatForPath(const std::string& path);

// The whole number text holds, from low to high; UsageError naming the option otherwise.
long long parseInteger(const std::string& option, const std::string& text, long long low, long long high);

// "#RRGGBB" (the '#' may be left out) as a pixel word; UsageError otherwise.
uint32_t parseColor(const std::string& text);

}  // namespace corvina

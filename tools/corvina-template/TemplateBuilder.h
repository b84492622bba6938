// Builds the template database ae.db, the content every new user starts with,
// from the readable sources under data/: schema.sql, the record files of
// data/template/ and the photos of data/photos/.
#pragma once

#include <string>

namespace corvina_template {

// What a build wrote, for the closing summary.
struct TemplateSummary {
    int styles = 0;
    int styleFolders = 0;
    int patterns = 0;
    int brushes = 0;
    int textures = 0;
    int previews = 0;
};

// Builds the database from the sources in dataDir, paints every style's sample
// unless told not to, checks the result and starts the program's core on it. It
// is written to a temporary file beside outputPath and moved into place only when
// every step passed, so a failed build never leaves a half-made template behind;
// the error (a TemplateError for a fault of the sources) is thrown.
// The same sources give a byte-identical file.
TemplateSummary buildTemplate(const std::string& dataDir, const std::string& outputPath, bool paintSamples = true);

}  // namespace corvina_template

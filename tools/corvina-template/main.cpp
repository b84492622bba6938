// corvina-template: builds the template database every new user starts with.
//
//   corvina-template --data DIR --out FILE [--no-samples]
//
// DIR is the repository's data/ folder; the build runs this program for you.
#include <iostream>
#include <string>

#include "TemplateBuilder.h"

namespace {

// Printed to standard output for --help, and to the error stream after a malformed command line.
const char* const kUsage =
    "Usage: corvina-template --data DIR --out FILE [--no-samples]\n"
    "Builds the template database FILE from the sources in DIR (schema.sql,\n"
    "template/*.txt, photos/). FILE is replaced only when the build succeeds.\n"
    "--no-samples leaves the styles without sample pictures (a quicker build;\n"
    "the program paints a sample when it is first shown).\n";

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir, output;
    bool paintSamples = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option is only taken when a value follows it; "--out" as the last argument falls
        // through to "unexpected argument". Repeating an option overwrites the earlier value.
        if ((arg == "--data" || arg == "--out") && i + 1 < argc)
            (arg == "--data" ? dataDir : output) = argv[++i];
        else if (arg == "--no-samples")
            paintSamples = false;
        else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "corvina-template: unexpected argument '" << arg << "'\n" << kUsage;
            return 2;
        }
    }
    // Both folders are required. Exit codes: 0 for success, 2 for command-line problems, 1 for a
    // failed build.
    if (dataDir.empty() || output.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        const corvina_template::TemplateSummary s = corvina_template::buildTemplate(dataDir, output, paintSamples);
        std::cout << "corvina-template: " << output << ": " << s.styles << " styles in " << s.styleFolders
                  << " folders, " << s.patterns << " patterns, " << s.brushes << " brushes, " << s.textures
                  << " textures, " << s.previews << " preview photos\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "corvina-template: " << e.what() << "\n";
        return 1;
    } catch (...) {
        std::cerr << "corvina-template: the build failed with an unexpected error\n";
        return 1;
    }
}

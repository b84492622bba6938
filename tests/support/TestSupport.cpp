/*
 * Implements the shared test helpers. A temporary folder is made with mkdtemp and removed
 * recursively on destruction. Data paths are built from build-time directory macros, and two test
 * images are generated in memory. A scope guard lowers RLIMIT_FSIZE and ignores SIGXFSZ, so
 * oversized writes fail with an error instead of ending the process; its destructor puts both
 * back.
 */
#include "support/TestSupport.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

namespace osk_test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvina-test-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = buffer.data();
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string sharedPhoto(const std::string& name) {
    const std::filesystem::path p = std::filesystem::path(CORVINA_SHARED_DIR) / "photos" / name;
    return std::filesystem::exists(p) ? p.string() : std::string();
}

std::string testDataPath(const std::string& name) { return std::string(CORVINA_TEST_DATA_DIR) + "/" + name; }

std::string sourcePath(const std::string& name) { return std::string(CORVINA_SOURCE_DIR) + "/" + name; }

osk::ImageRGBA makeAsymmetricImage(int width, int height) {
    osk::ImageRGBA image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool upper = y >= height / 2;  // row 0 is the bottom row
            uint32_t c;
            if (!right && !upper) c = 0xff0000ffu;       // bottom-left: red
            else if (right && !upper) c = 0xff00ff00u;   // bottom-right: green
            else if (!right && upper) c = 0xffff0000u;   // top-left: blue
            else c = 0xff00ffffu;                        // top-right: yellow
            image.at(x, y) = c;
        }
    }
    image.at(0, 0) = 0xff204080u;  // unique marker in the bottom-left corner
    return image;
}

osk::ImageRGBA makeNoiseImage(int width, int height, uint32_t seed) {
    osk::ImageRGBA image(width, height);
    std::mt19937 rng(seed);
    // Each 32-bit draw fills one whole pixel, alpha included, so one seed always gives the same
    // image.
    for (size_t i = 0; i < image.pixelCount(); ++i) image.pixels[i] = rng();
    return image;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    // SIGXFSZ is ignored first; otherwise passing the limit would end the process instead of
    // failing the write.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
    // Restores in the reverse order of the constructor: limit first, then the signal handler.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace osk_test

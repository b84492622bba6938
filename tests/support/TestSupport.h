// Helpers shared by the tests: temporary folders, data paths and test images.
#pragma once

#include <cstdint>
#include <string>
#include <sys/resource.h>

#include "image/ImageRGBA.h"

namespace osk_test {

// A fresh folder under the system's temporary directory, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Path of a photo in the shared photo folder; empty when the folder is not there.
std::string sharedPhoto(const std::string& name);
// Path of a file under tests/data.
std::string testDataPath(const std::string& name);
// Path of a file in the source tree.
std::string sourcePath(const std::string& name);

// A small image whose four quadrants have different colours and whose
// bottom-left pixel is unique: a swapped channel or a flipped row order shows.
osk::ImageRGBA makeAsymmetricImage(int width, int height);

// Deterministic pseudo-random pixels (alpha included).
osk::ImageRGBA makeNoiseImage(int width, int height, uint32_t seed);

// Lowers the file size limit while it lives: writes beyond it fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace osk_test

/*
 * Checks that osk::replaceFile either installs a completely written file or leaves the old one as
 * it was, and that saving an image through oskaImageIO behaves the same way when a write fails.
 * After each failure the tests count the directory entries to show that no temporary file is left
 * behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "image/FileReplace.h"
#include "image/OskaImageIO.h"
#include "support/TestSupport.h"

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts every entry, temporary files included, so a result of 1 means only the target file
// exists.
size_t filesIn(const std::string& folder) {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++n;
    }
    return n;
}

}  // namespace

TEST(FileReplace, ReplacesWholeOrNotAtAll) {
    osk_test::TempDir dir;
    const std::string path = dir.file("painting.png");
    ASSERT_TRUE(osk::replaceFile(path, [](std::ostream& out) { return static_cast<bool>(out << "first"); }));
    EXPECT_EQ(contentOf(path), "first");

    // The writer sends some bytes and then reports failure, so the previous "first" content must
    // still be there afterwards.
    EXPECT_FALSE(osk::replaceFile(path, [](std::ostream& out) {
        out << "half";
        return false;
    }));
    EXPECT_EQ(contentOf(path), "first");
    EXPECT_EQ(filesIn(dir.path()), 1u);  // no temporary file left behind

    EXPECT_FALSE(osk::replaceFile(dir.file("missing/folder.png"), [](std::ostream&) { return true; }));

    // Setting umask 022 makes the expected mode 0644 the same on every machine; the old mask is
    // restored before the check.
    const mode_t mask = umask(022);
    ASSERT_TRUE(osk::replaceFile(path, [](std::ostream& out) { return static_cast<bool>(out << "second"); }));
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(FileReplace, FullDiskKeepsThePreviousPainting) {
    osk_test::TempDir dir;
    const std::string path = dir.file("painting.bmp");
    const osk::ImageRGBA small = osk_test::makeAsymmetricImage(8, 8);
    ASSERT_TRUE(osk::oskaImageIO.saveImage(path, small, osk::EncodingFormat{4}));
    const std::string before = contentOf(path);

    const osk::ImageRGBA large = osk_test::makeNoiseImage(256, 256, 7);
    {
        // A 256 x 256 picture needs far more than 4096 bytes, so under this limit the save must
        // fail and the earlier BMP must survive byte for byte.
        osk_test::FileSizeLimit limit(4096);
        EXPECT_FALSE(osk::oskaImageIO.saveImage(path, large, osk::EncodingFormat{4}));
    }
    EXPECT_EQ(contentOf(path), before);
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

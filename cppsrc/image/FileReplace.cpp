/*
 * Replaces a file whole: mkstemp makes a unique temporary beside the target, which gets ordinary
 * permissions, is filled by the caller's writer and fsynced, and is only then renamed over the
 * target. On any failure the temporary is unlinked, and a writer exception is rethrown after the
 * unlink.
 */
#include "image/FileReplace.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace osk {

namespace {

// mkstemp creates files readable by their owner only; give the new file the
// permissions an ordinary new file would get.
void applyDefaultPermissions(int fd) {
    // umask can only be read by setting it, so it is set to 0 and restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

bool syncToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool replaceFile(const std::string& path, const std::function<bool(std::ostream&)>& writer) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    applyDefaultPermissions(fd);
    ::close(fd);

    bool ok = false;
    try {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        ok = out && writer(out) && out.flush();
        out.close();
        ok = ok && !out.fail();
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    ok = ok && syncToDisk(temp) && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace osk

// Fuzz entry for the decoders that read outside bytes: encoded pictures
// (files, database blobs) and the raw image stream of workspace files.
#include <cstddef>
#include <cstdint>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "image/OskaImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        osk::MallocMem<void> block;
        if (size > 0) block.copy(data, size);
        osk::ImageRGBA image;
        try {
            oskaImageIO.memToImage(image, block);
        } catch (const std::runtime_error&) {
            // Refusing bad bytes with an error is the expected outcome.
        }
    }
    {
        std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
        osk::ImageRGBA image;
        while (osk::readRawRGBAImage(stream, image)) {
        }
    }
    return 0;
}

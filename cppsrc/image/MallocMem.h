// An owned raw byte block from malloc: encoded image files and database blobs.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace osk {

// Owns one malloc block through data and size and frees it with std::free on destruction. Copying
// is deleted so no two objects free the same block, and swap is the way to move a block between
// objects. The defaults, null and zero, stand for "no block", which the destructor frees
// harmlessly.
template <typename T = void>
class MallocMem {
public:
    T* data = nullptr;
    unsigned long size = 0;

    MallocMem() = default;
    MallocMem(const MallocMem&) = delete;
    MallocMem& operator=(const MallocMem&) = delete;
    ~MallocMem() { std::free(data); }

    // Meant for fresh objects: a previous block is not released.
    void alloc(unsigned long bytes) {
        // Zero is refused, so after a successful alloc data is always non-null and size at least
        // 1.
        if (bytes == 0) throw std::runtime_error("Error allocating memory. Size must be greater than zero");
        void* block = std::malloc(bytes);
        if (!block) throw std::runtime_error("Error allocating memory");
        data = static_cast<T*>(block);
        size = bytes;
    }

    void copy(const void* source, unsigned long bytes) {
        // Allocates exactly bytes, so a zero count throws before memcpy runs.
        alloc(bytes);
        std::memcpy(static_cast<void*>(data), source, bytes);
    }

    void write(const std::string& path) const {
        // trunc empties an existing file at once, so a failed write can leave it shorter than
        // before.
        std::ofstream out(path, std::ios::binary | std::ios::out | std::ios::trunc);
        if (!out) throw std::runtime_error("Error opening file");
        out.write(static_cast<const char*>(static_cast<const void*>(data)), static_cast<std::streamsize>(size));
        if (!out) throw std::runtime_error("Error writing file");
    }

    void read(const std::string& path) {
        std::ifstream in(path, std::ios::binary | std::ios::in | std::ios::ate);
        if (!in) throw std::runtime_error("Error opening file");
        // Opened with ate, so tellg gives the file length; an empty file or a failed tellg (-1) is
        // reported as an open error.
        const std::streamoff length = in.tellg();
        if (length < 1) throw std::runtime_error("Error opening file");
        in.seekg(0, std::ios::beg);
        alloc(static_cast<unsigned long>(length));
        // A short read throws, but the block is already held in data and is freed by the
        // destructor.
        in.read(static_cast<char*>(static_cast<void*>(data)), length);
        if (!in) throw std::runtime_error("Error opening file");
    }

    void swap(MallocMem& other) {
        std::swap(data, other.data);
        std::swap(size, other.size);
    }
};

template <typename T = void>
using MallocMemPtr = std::shared_ptr<MallocMem<T>>;

}  // namespace osk

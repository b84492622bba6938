// MD5 message digest (RFC 1321), used to turn a bitmap's name into its identifier.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace osk {

class Md5 {
public:
    using Digest = std::array<uint8_t, 16>;

    Md5();
    void update(const void* data, std::size_t length);
    void update(const std::string& text) { update(text.data(), text.size()); }
    // Pads, appends the bit length and returns the digest; the object must not be updated afterwards.
    Digest final();

private:
    void transform(const uint8_t block[64]);

    uint32_t state_[4];
    uint64_t bitCount_ = 0;
    uint8_t buffer_[64];
};

// The 32 lower-case hexadecimal digits of the digest of the text's bytes.
std::string md5HexDigest(const std::string& text);

}  // namespace osk

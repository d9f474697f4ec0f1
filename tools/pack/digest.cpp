/*
 * Hashes the bytes with SHA-256 through libcrypto's one-shot EVP_Digest and writes the result as
 * lower-case hex, two digits per byte.
 */
#include "digest.h"

#include <openssl/evp.h>

namespace keltarn::pack {

std::optional<std::string> sha256Hex(std::span<const uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * size_t{length});
    for (unsigned int i = 0; i < length; ++i) {
        // The high nibble comes first, so byte 0xA5 becomes a5.
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace keltarn::pack

/*
 * Applies the two XOR scramble rules from scramble.h to byte spans in place, both built on a
 * 256-byte keystream from blobKeyByte.
 */
#include "core/project/scramble.h"

#include <array>

namespace keltarn::project {
namespace {

// The keystream repeats every 256 bytes, so it is built once per call and XORed in runs.
void applyBlobRule(std::span<uint8_t> bytes, uint64_t size, uint8_t offset) {
    std::array<uint8_t, 256> key;
    for (unsigned i = 0; i < key.size(); ++i) key[i] = blobKeyByte(size, i, offset);
    size_t i = 0;
    // Whole 256-byte runs come first, then the rest with the key restarted at index 0, which
    // matches because M*i wraps modulo 256.
    for (; i + key.size() <= bytes.size(); i += key.size()) {
        for (size_t j = 0; j < key.size(); ++j) bytes[i + j] ^= key[j];
    }
    for (size_t j = 0; i < bytes.size(); ++i, ++j) bytes[i] ^= key[j];
}

}  // namespace

void scrambleBlob(std::span<uint8_t> bytes, BlobKind kind) {
    applyBlobRule(bytes, bytes.size(), offsetOf(kind));
}

void scrambleString(std::span<uint8_t> bytes) {
    constexpr size_t kBlock = 512;
    const size_t blocks = bytes.size() / kBlock;
    for (size_t b = 0; b < blocks; ++b) {
        bytes[b * (kBlock + 1)] ^= static_cast<uint8_t>(kScrambleStep * b + kStringOffset);
    }
    const size_t tail = bytes.size() % kBlock;
    // The tail starts right after the whole blocks and is keyed with its own length r, not the
    // total; for 1030 bytes r is 6.
    applyBlobRule(bytes.subspan(blocks * kBlock), tail, kStringOffset);
}

}  // namespace keltarn::project

#pragma once

#include <cstdint>
#include <span>

namespace keltarn::project {

// What a stored blob holds; each kind is scrambled with its own offset.
enum class BlobKind : uint8_t {
    Form,      // movies (main, preview, configure) and shape bitmaps
    Splash,    // the splash picture
    TrayIcon,  // the tray icon
    File,      // embedded library files and extension modules
};

// The keystream constants shared by the reader and every writer of project containers. They are
// part of the file format: changing one makes every existing project unreadable.
inline constexpr uint8_t kScrambleStep = 0x9D;
inline constexpr uint8_t kStringOffset = 0x3B;
inline constexpr uint8_t kFormOffset = 0xA7;
inline constexpr uint8_t kSplashOffset = 0x51;
inline constexpr uint8_t kTrayIconOffset = 0xC4;
inline constexpr uint8_t kFileOffset = 0x6E;

constexpr uint8_t offsetOf(BlobKind kind) {
    switch (kind) {
    case BlobKind::Form: return kFormOffset;
    case BlobKind::Splash: return kSplashOffset;
    case BlobKind::TrayIcon: return kTrayIconOffset;
    case BlobKind::File: return kFileOffset;
    }
    return 0;
}

// The keystream byte that the blob rule XORs into byte `index` of an `size`-byte blob.
constexpr uint8_t blobKeyByte(uint64_t size, uint64_t index, uint8_t offset) {
    return static_cast<uint8_t>(size + kScrambleStep * index + offset);
}

// Blob rule: byte i of an n-byte blob is XORed with (n + M*i + C). Scrambling and unscrambling
// are the same operation.
void scrambleBlob(std::span<uint8_t> bytes, BlobKind kind);

// String rule: for N bytes, the first byte of each whole 512-byte block b is XORed with
// (M*b + C_string); the tail of r = N mod 512 bytes follows the blob rule with size r.
void scrambleString(std::span<uint8_t> bytes);

}  // namespace keltarn::project

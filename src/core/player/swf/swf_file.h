#pragma once

// A whole movie file: its header and the list of its tag records. Compressed bodies ('CWS' zlib,
// 'ZWS' LZMA) are inflated once into a buffer the object owns; every tag body is a view into that
// buffer, so an SwfFile moves but never copies.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/base/result.h"

namespace keltarn::player::swf {

enum class Compression { None, Zlib, Lzma };

// A rectangle in twips (1/20 pixel).
struct Rect {
    int32_t xMin = 0;
    int32_t xMax = 0;
    int32_t yMin = 0;
    int32_t yMax = 0;
    bool operator==(const Rect&) const = default;
};

struct SwfHeader {
    Compression compression = Compression::None;
    uint8_t version = 0;
    uint32_t fileLength = 0;  // as the header states it: the uncompressed length, header included
    Rect frameSize;
    uint16_t frameRate = 0;   // 8.8 fixed point, frames per second
    uint16_t frameCount = 0;

    double framesPerSecond() const { return frameRate / 256.0; }
};

// One tag record as it sits in the file, not yet decoded.
struct RawTag {
    uint16_t code = 0;
    size_t index = 0;   // position in the file's tag list, for messages
    size_t offset = 0;  // of the record header, in the uncompressed file
    std::span<const uint8_t> body;
};

class SwfFile {
public:
    // The most uncompressed data one movie may have. A header claiming more is taken to lie; its
    // body is inflated only up to this, and the buffer grows with what actually inflates.
    static constexpr size_t kMaxUncompressedSize = size_t{256} << 20;

    static Result<SwfFile> parse(std::span<const uint8_t> bytes);

    SwfFile(SwfFile&&) = default;
    SwfFile& operator=(SwfFile&&) = default;
    SwfFile(const SwfFile&) = delete;
    SwfFile& operator=(const SwfFile&) = delete;

    const SwfHeader& header() const { return m_header; }
    // Every record up to and including End, or up to the end of the data when End is missing.
    // A record that runs past the end of the data ends the list without being part of it.
    const std::vector<RawTag>& tags() const { return m_tags; }
    // Why the tag list ended early, naming the record that broke off; empty for a whole file.
    // Players keep what came before such a record, and movies cut short still play that far.
    const std::optional<Error>& damage() const { return m_damage; }
    // The uncompressed file, header included (its first three bytes still name the compression).
    std::span<const uint8_t> data() const { return m_data; }

private:
    SwfFile() = default;

    SwfHeader m_header;
    std::vector<uint8_t> m_data;
    std::vector<RawTag> m_tags;
    std::optional<Error> m_damage;
};

}  // namespace keltarn::player::swf

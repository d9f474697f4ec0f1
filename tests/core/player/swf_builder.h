/*
 * Builds movie byte streams in memory for the reader tests. BitWriter packs fields most
 * significant bit first, and encodeRect uses it to write the frame rectangle as a 5-bit width
 * followed by four signed fields of that width. The put helpers append little-endian integers and
 * NUL-terminated strings. SwfBuilder gathers settings and tag records through chained setters.
 * body() then lays out the rectangle, rate, count and tags, and fws, cws and zws put an 8-byte
 * header in front and store that body plain, zlib-compressed, or LZMA-compressed behind a 4-byte
 * packed length and 5 property bytes.
 */
#pragma once

// Writes movie files for the reader tests: header, frame rectangle, tag records in either header
// form, and the plain, zlib or LZMA wrapping around them.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/player/swf/swf_file.h"
#include "core/player/lzma_test_encoder.h"

namespace keltarn::player::swf::testing {

// Appends bit fields most significant bit first, as the format packs them.
class BitWriter {
public:
    // Each bit is ORed into the last byte at position 7 - m_used, and a fresh zero byte is pushed
    // only when the previous one is full, so an unfinished last byte is padded with zero bits.
    // Example: write(5, 3) into an empty writer gives 0b1010'0000 with m_used at 3.
    void write(uint32_t value, unsigned bits) {
        for (unsigned i = bits; i > 0; --i) {
            if (m_used == 0) m_bytes.push_back(0);
            const auto bit = static_cast<uint8_t>((value >> (i - 1)) & 1u);
            m_bytes.back() = static_cast<uint8_t>(m_bytes.back() | (bit << (7 - m_used)));
            m_used = (m_used + 1) % 8;
        }
    }
    // The cast keeps the two's complement bits, and write takes only the low `bits` of them, so -1
    // written in 4 bits becomes 1111.
    void writeSigned(int32_t value, unsigned bits) { write(static_cast<uint32_t>(value), bits); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    unsigned m_used = 0;  // bits of the last byte already written
};

// The fewest bits that hold every value as a signed field.
inline unsigned signedBitsFor(std::initializer_list<int32_t> values) {
    // The width starts at 1 and grows until each value lies in [-2^(bits-1), 2^(bits-1)), and it
    // never shrinks for later values. Example: 11000 needs 15 bits, because 14 bits stop at 8191.
    // The 64-bit arithmetic keeps the shift defined once the width reaches 32.
    unsigned bits = 1;
    for (const int32_t value : values) {
        const int64_t v = value;
        while (v < -(int64_t{1} << (bits - 1)) || v >= (int64_t{1} << (bits - 1))) ++bits;
    }
    return bits;
}

// forcedBits lets a test write fields wider than the values need. The width itself is written in 5
// bits, so only its low 5 bits are kept. The default rectangle takes 5 + 4 × 15 = 65 bits, which
// is 9 bytes.
inline std::vector<uint8_t> encodeRect(const Rect& rect, std::optional<unsigned> forcedBits = std::nullopt) {
    const unsigned bits = forcedBits.value_or(signedBitsFor({rect.xMin, rect.xMax, rect.yMin, rect.yMax}));
    BitWriter writer;
    writer.write(bits, 5);
    writer.writeSigned(rect.xMin, bits);
    writer.writeSigned(rect.xMax, bits);
    writer.writeSigned(rect.yMin, bits);
    writer.writeSigned(rect.yMax, bits);
    return writer.bytes();
}

// Little-endian: the low byte goes first.
inline void putU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void putU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void putString(std::vector<uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

class SwfBuilder {
public:
    SwfBuilder& version(uint8_t value) { m_version = value; return *this; }
    SwfBuilder& frameSize(const Rect& rect, std::optional<unsigned> bits = std::nullopt) {
        m_rect = encodeRect(rect, bits);
        return *this;
    }
    SwfBuilder& frameRate(uint16_t value) { m_frameRate = value; return *this; }
    SwfBuilder& frameCount(uint16_t value) { m_frameCount = value; return *this; }
    // Replaces the stated file length, to write headers that lie.
    SwfBuilder& statedLength(uint32_t value) { m_statedLength = value; return *this; }

    // One tag record; the long header form is used when the body needs it or `longForm` asks.
    SwfBuilder& tag(uint16_t code, std::span<const uint8_t> body, bool longForm = false) {
        // The code sits in the upper 10 bits of the record word and the length in the low 6. A
        // length of 0x3F means a 32-bit length follows, so bodies of 63 bytes or more must take
        // the long form. Example: code 9 with 3 body bytes gives 0x0243, written as 43 02.
        if (longForm || body.size() >= 0x3F) {
            putU16(m_tags, static_cast<uint16_t>((code << 6) | 0x3F));
            putU32(m_tags, static_cast<uint32_t>(body.size()));
        } else {
            putU16(m_tags, static_cast<uint16_t>((code << 6) | body.size()));
        }
        m_tags.insert(m_tags.end(), body.begin(), body.end());
        return *this;
    }
    SwfBuilder& tag(uint16_t code, std::initializer_list<uint8_t> body = {}, bool longForm = false) {
        return tag(code, std::span<const uint8_t>(body.begin(), body.size()), longForm);
    }
    // Bytes appended as they are, for records with a header that does not match their body.
    SwfBuilder& raw(std::initializer_list<uint8_t> bytes) {
        m_tags.insert(m_tags.end(), bytes.begin(), bytes.end());
        return *this;
    }

    // Everything after the 8-byte header, uncompressed.
    std::vector<uint8_t> body() const {
        // The rectangle comes first and its byte-padded end lets frame rate and count start on a
        // byte boundary.
        std::vector<uint8_t> out = m_rect;
        putU16(out, m_frameRate);
        putU16(out, m_frameCount);
        out.insert(out.end(), m_tags.begin(), m_tags.end());
        return out;
    }

    std::vector<uint8_t> fws() const {
        auto out = header('F', body().size());
        const auto rest = body();
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }

    std::vector<uint8_t> cws() const {
        const auto rest = body();
        auto out = header('C', rest.size());
        // compressBound gives the worst-case size, and compress shrinks `size` to the bytes it
        // actually wrote. On failure an empty vector is returned, and the tests check for that.
        uLongf size = compressBound(static_cast<uLong>(rest.size()));
        std::vector<uint8_t> packed(size);
        if (compress(packed.data(), &size, rest.data(), static_cast<uLong>(rest.size())) != Z_OK) return {};
        out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
        return out;
    }

    std::vector<uint8_t> zws(bool endMarker = true) const {
        const auto rest = body();
        auto out = header('Z', rest.size());
        // The room given is 1.5 times the body plus 1024 bytes. The encoder lowers `size` to what
        // it wrote, and that value is stored as the packed length.
        std::vector<uint8_t> packed(rest.size() + rest.size() / 2 + 1024);
        size_t size = packed.size();
        uint8_t properties[5] = {};
        if (keltarnTestLzmaEncode(rest.data(), rest.size(), packed.data(), &size, properties, endMarker ? 1 : 0) != 0) {
            return {};
        }
        // The layout after the 8-byte header is a 4-byte packed length, then the 5 property bytes
        // at offsets 12 to 16, then the stream. The tests that damage offsets 12 and 13 to 16
        // depend on this layout.
        putU32(out, static_cast<uint32_t>(size));
        out.insert(out.end(), properties, properties + 5);
        out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
        return out;
    }

private:
    std::vector<uint8_t> header(char kind, size_t bodySize) const {
        std::vector<uint8_t> out = {static_cast<uint8_t>(kind), 'W', 'S', m_version};
        // Unless statedLength overrides it, the stated length is the uncompressed body plus the 8
        // header bytes, even for cws and zws.
        putU32(out, m_statedLength.value_or(static_cast<uint32_t>(bodySize + 8)));
        return out;
    }

    uint8_t m_version = 10;
    std::vector<uint8_t> m_rect = encodeRect({0, 11000, 0, 8000});
    // This is 8.8 fixed point: the high byte holds whole frames per second, so this is 24.0.
    uint16_t m_frameRate = 24 << 8;
    uint16_t m_frameCount = 1;
    std::optional<uint32_t> m_statedLength;
    std::vector<uint8_t> m_tags;
};

}  // namespace keltarn::player::swf::testing

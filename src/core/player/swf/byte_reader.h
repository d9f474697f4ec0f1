#pragma once

// Reads the little-endian byte fields of a movie file's header and tag bodies. Each read fails on
// short input instead of reading past the end, and lengths taken from the file are checked against
// what remains before anything is read for them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace keltarn::player::swf {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t position() const { return m_pos; }
    size_t remaining() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    std::span<const uint8_t> rest() const { return m_bytes.subspan(m_pos); }

    std::optional<uint8_t> readU8() {
        if (remaining() < 1) return std::nullopt;
        return m_bytes[m_pos++];
    }

    std::optional<uint16_t> readU16() {
        if (remaining() < 2) return std::nullopt;
        const auto value = static_cast<uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
        m_pos += 2;
        return value;
    }

    std::optional<uint32_t> readU32() {
        if (remaining() < 4) return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(m_bytes[m_pos + i]) << (8 * i);
        m_pos += 4;
        return value;
    }

    // A run of `count` bytes, as a view into the input.
    std::optional<std::span<const uint8_t>> readBytes(size_t count) {
        if (count > remaining()) return std::nullopt;
        const auto run = m_bytes.subspan(m_pos, count);
        m_pos += count;
        return run;
    }

    // A zero-terminated string, as a view without its terminator; fails when no terminator
    // remains, since the string would otherwise swallow whatever follows it.
    std::optional<std::string_view> readCString() {
        for (size_t end = m_pos; end < m_bytes.size(); ++end) {
            if (m_bytes[end] == 0) {
                const std::string_view text(reinterpret_cast<const char*>(m_bytes.data() + m_pos), end - m_pos);
                m_pos = end + 1;
                return text;
            }
        }
        return std::nullopt;
    }

    bool skip(size_t count) {
        if (count > remaining()) return false;
        m_pos += count;
        return true;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
};

}  // namespace keltarn::player::swf

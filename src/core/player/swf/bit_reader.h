#pragma once

// Reads the bit-packed fields of a movie file (rectangles now, shape records later). Bits are taken
// most significant first, as the format packs them. Every read reports a short input instead of
// returning garbage, so a field that runs past the end of its record fails where it starts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace keltarn::player::swf {

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    // An unsigned field of 0 to 32 bits; a 0-bit field reads as 0.
    std::optional<uint32_t> readUnsigned(unsigned bits) {
        if (bits > 32 || bits > remainingBits()) return std::nullopt;
        uint64_t value = 0;
        for (unsigned left = bits; left > 0;) {
            const unsigned inByte = 8 - m_bitInByte;
            const unsigned take = left < inByte ? left : inByte;
            const unsigned shift = inByte - take;
            const unsigned mask = (1u << take) - 1u;
            value = (value << take) | ((static_cast<unsigned>(m_bytes[m_bytePos]) >> shift) & mask);
            left -= take;
            m_bitInByte += take;
            if (m_bitInByte == 8) {
                m_bitInByte = 0;
                ++m_bytePos;
            }
        }
        return static_cast<uint32_t>(value);
    }

    // A two's-complement field of 0 to 32 bits: its top bit is the sign.
    std::optional<int32_t> readSigned(unsigned bits) {
        const auto raw = readUnsigned(bits);
        if (!raw) return std::nullopt;
        if (bits == 0) return 0;
        const uint64_t signBit = uint64_t{1} << (bits - 1);
        const int64_t value = static_cast<int64_t>(*raw ^ signBit) - static_cast<int64_t>(signBit);
        return static_cast<int32_t>(value);
    }

    // A single flag bit.
    std::optional<bool> readFlag() {
        const auto bit = readUnsigned(1);
        if (!bit) return std::nullopt;
        return *bit != 0;
    }

    // Skips to the next byte boundary; byte-sized fields after bit fields start there.
    void align() {
        if (m_bitInByte != 0) {
            m_bitInByte = 0;
            ++m_bytePos;
        }
    }

    // Bytes consumed so far, counting a partly read byte as consumed.
    size_t bytesConsumed() const { return m_bytePos + (m_bitInByte != 0 ? 1 : 0); }
    size_t remainingBits() const { return (m_bytes.size() - m_bytePos) * 8 - m_bitInByte; }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_bytePos = 0;
    unsigned m_bitInByte = 0;  // bits of m_bytes[m_bytePos] already read
};

}  // namespace keltarn::player::swf

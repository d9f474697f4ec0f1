#pragma once

// Builds container bytes by hand for tests that need streams the writer never produces (plain
// variable values, odd lengths, leading integers, damaged data).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/container.h"
#include "core/project/scramble.h"

namespace keltarn::project::testing {

class StreamBuilder {
public:
    StreamBuilder& marker() {
        const auto bytes = containerMarker();
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    StreamBuilder& raw(std::vector<uint8_t> bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    StreamBuilder& i32(int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) m_bytes.push_back(static_cast<uint8_t>(bits >> shift));
        return *this;
    }
    StreamBuilder& ints(int count, int32_t value = 0) {
        for (int i = 0; i < count; ++i) i32(value);
        return *this;
    }
    // A scrambled string from raw UTF-8 bytes.
    StreamBuilder& str(std::string_view utf8) {
        i32(static_cast<int32_t>(utf8.size()));
        std::vector<uint8_t> bytes(utf8.begin(), utf8.end());
        scrambleString(bytes);
        return raw(std::move(bytes));
    }
    StreamBuilder& byteRun(std::vector<uint8_t> plain, BlobKind kind) {
        i32(static_cast<int32_t>(plain.size()));
        scrambleBlob(plain, kind);
        return raw(std::move(plain));
    }
    // Settings fields 1 to 11 with the given version and form count still to follow.
    StreamBuilder& settingsHead(int32_t version, std::string_view title = "") {
        return i32(version).i32(0).str(title).str("").ints(3).str("").ints(3);
    }
    // A form record of the given version with every field zero or empty.
    StreamBuilder& emptyForm(int32_t version, std::string_view name = "f") {
        i32(version).str(name).ints(22).str("").ints(2).i32(0);  // ... empty movie
        if (version >= 2) ints(2);
        if (version >= 3) i32(0);
        if (version >= 4) i32(0);
        if (version >= 5) ints(3);
        if (version >= 6) i32(0);
        if (version >= 7) i32(0);
        if (version >= 8) ints(2);
        if (version >= 9) ints(2);
        if (version >= 10) ints(2);
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace keltarn::project::testing

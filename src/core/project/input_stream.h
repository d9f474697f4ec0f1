#pragma once

// Buffered input over a file or a memory span for the container reader. Every read reports a short
// read instead of failing later, and `remaining()` lets callers check a length read from the file
// against what the file still holds before allocating anything for it.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/base/result.h"

namespace keltarn::project {

class InputStream {
public:
    static Result<InputStream> openFile(const std::filesystem::path& path);
    static InputStream fromMemory(std::span<const uint8_t> bytes);

    // Bytes between the read position and the end of the input.
    uint64_t remaining() const { return m_end - position(); }
    uint64_t position() const { return m_windowStart + static_cast<uint64_t>(m_cursor - m_window.data()); }

    // Moves the read position just past the first container marker, searching from the current
    // position with the format's rule: a mismatching byte resets the match and is not tried again
    // as the start of a marker. False when the input ends first.
    bool skipPastMarker(std::span<const uint8_t> marker);

    // Reads exactly `out.size()` bytes; false on a short read.
    bool read(std::span<uint8_t> out);
    std::optional<int32_t> readInt32();

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    InputStream() = default;
    // Makes more bytes available in the window; false at the end of the input.
    bool refill();
    size_t available() const { return static_cast<size_t>(m_window.data() + m_window.size() - m_cursor); }

    std::unique_ptr<std::FILE, FileCloser> m_file;
    std::vector<uint8_t> m_buffer;       // file mode: holds the current window
    std::span<const uint8_t> m_window;   // bytes in memory now
    const uint8_t* m_cursor = nullptr;   // read position inside the window
    uint64_t m_windowStart = 0;          // offset of the window in the input
    uint64_t m_end = 0;                  // size of the input
};

}  // namespace keltarn::project

/*
 * Reads a container from an open file or from a caller's memory span through one window of bytes
 * and a cursor into it, so position() is the window's start offset plus the cursor's distance into
 * it. In file mode refill() replaces the window with up to 1 MiB from the file, and m_end, the
 * size measured at open, bounds every read. In memory mode the span is the only window and
 * refill() reports the end. skipPastMarker, read and readInt32 consume from the window first and
 * call refill() when it is empty.
 */
#include "core/project/input_stream.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace keltarn::project {
namespace {

// One refill reads up to 1 MiB; read() sends any remainder of at least this size straight to the
// caller's buffer instead.
constexpr size_t kWindowSize = 1 << 20;

std::FILE* openForReading(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

bool seekToEnd(std::FILE* file, uint64_t& size) {
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) return false;
    const auto end = _ftelli64(file);
    if (end < 0 || _fseeki64(file, 0, SEEK_SET) != 0) return false;
#else
    if (fseeko(file, 0, SEEK_END) != 0) return false;
    const auto end = ftello(file);
    if (end < 0 || fseeko(file, 0, SEEK_SET) != 0) return false;
#endif
    size = static_cast<uint64_t>(end);
    return true;
}

}  // namespace

Result<InputStream> InputStream::openFile(const std::filesystem::path& path) {
    std::FILE* raw = openForReading(path);
    if (!raw) return Error{"cannot open " + path.string() + ": " + std::strerror(errno)};
    InputStream stream;
    stream.m_file.reset(raw);
    // The size is found by seeking to the end and back to the start, so a pipe or device that
    // cannot seek fails here; m_file already owns the handle, so returning closes it.
    if (!seekToEnd(raw, stream.m_end)) return Error{"cannot read " + path.string() + ": not a seekable file"};
    // The stream does its own buffering in large windows.
    std::setvbuf(raw, nullptr, _IONBF, 0);
    // An empty window with the cursor at its data makes both available() and position() zero, so
    // the first read calls refill().
    stream.m_window = {};
    stream.m_cursor = stream.m_window.data();
    return stream;
}

InputStream InputStream::fromMemory(std::span<const uint8_t> bytes) {
    InputStream stream;
    stream.m_window = bytes;
    stream.m_cursor = bytes.data();
    stream.m_end = bytes.size();
    return stream;
}

bool InputStream::refill() {
    if (!m_file) return false;
    const uint64_t pos = position();
    // At or past the recorded size nothing is read, even if the file has grown since it was
    // opened.
    if (pos >= m_end) return false;
    if (m_buffer.size() < kWindowSize) m_buffer.resize(kWindowSize);
    const size_t got = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file.get());
    if (got == 0) {
        m_end = pos;  // the file shrank under us
        return false;
    }
    // The window starts at the position before the fread, since refill() is called only once the
    // old window is fully consumed.
    m_windowStart = pos;
    m_window = std::span<const uint8_t>(m_buffer.data(), got);
    m_cursor = m_window.data();
    return true;
}

bool InputStream::skipPastMarker(std::span<const uint8_t> marker) {
    size_t matched = 0;
    for (;;) {
        if (available() == 0 && !refill()) return false;
        const uint8_t* end = m_window.data() + m_window.size();
        if (matched == 0) {
            // Nothing matched yet: jump to the next possible first byte.
            const void* hit = std::memchr(m_cursor, marker[0], static_cast<size_t>(end - m_cursor));
            if (!hit) {
                m_cursor = end;
                continue;
            }
            m_cursor = static_cast<const uint8_t*>(hit) + 1;
            matched = 1;
            continue;
        }
        while (m_cursor < end) {
            const uint8_t byte = *m_cursor++;
            if (byte != marker[matched]) {
                matched = 0;  // this byte is not tried again as a first byte
                break;
            }
            if (++matched == marker.size()) return true;
        }
    }
}

bool InputStream::read(std::span<uint8_t> out) {
    // Refusing a length beyond remaining() up front means no bytes are consumed for a request the
    // input cannot satisfy.
    if (out.size() > remaining()) return false;
    size_t done = 0;
    while (done < out.size()) {
        if (available() == 0) {
            // Large reads go straight into the destination instead of through the window.
            if (m_file && out.size() - done >= kWindowSize) {
                const uint64_t pos = position();
                const size_t got = std::fread(out.data() + done, 1, out.size() - done, m_file.get());
                // The window is left empty at the new file offset so that position() stays correct
                // and the next read refills from there.
                m_windowStart = pos + got;
                m_window = {};
                m_cursor = m_window.data();
                done += got;
                if (done < out.size()) {
                    // A short direct read shrinks the recorded end to what was actually read, so
                    // later reads stop there.
                    m_end = m_windowStart;
                    return false;
                }
                break;
            }
            if (!refill()) return false;
        }
        const size_t take = std::min(available(), out.size() - done);
        std::memcpy(out.data() + done, m_cursor, take);
        m_cursor += take;
        done += take;
    }
    return true;
}

std::optional<int32_t> InputStream::readInt32() {
    uint8_t bytes[4];
    // When four bytes are already in the window they are copied directly, without the loop in
    // read().
    if (available() >= 4) {
        std::memcpy(bytes, m_cursor, 4);
        m_cursor += 4;
    } else if (!read(bytes)) {
        return std::nullopt;
    }
    // Little-endian: the bytes 01 00 00 80 give 0x80000001, which the cast turns into -2147483647.
    const uint32_t value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                           uint32_t{bytes[3]} << 24;
    return static_cast<int32_t>(value);
}

}  // namespace keltarn::project

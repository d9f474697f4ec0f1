/*
 * Implements the blob types that keep project data exactly as stored and produce plain bytes on
 * demand. ScrambledBlob unscrambles a whole copy, or a single byte through blobKeyByte with its
 * stored size. CompressedBlob compresses with zlib and then scrambles on write; on read it checks
 * the recorded length, unscrambles a copy and inflates it. FormRecord and ProjectSettings add
 * lookups over these blobs.
 */
#include "core/project/project.h"

#include <limits>
#include <new>

#include <zlib.h>

namespace keltarn::project {
namespace {

// zlib's deflate never expands data by more than this factor, so a raw length beyond it cannot be
// honest and is refused before anything is allocated for it.
constexpr uint64_t kMaxInflateRatio = 1032;

}  // namespace

ScrambledBlob ScrambledBlob::fromStored(BlobKind kind, std::vector<uint8_t> stored) {
    ScrambledBlob blob;
    blob.m_kind = kind;
    blob.m_stored = std::move(stored);
    return blob;
}

ScrambledBlob ScrambledBlob::fromPlain(BlobKind kind, std::span<const uint8_t> plain) {
    std::vector<uint8_t> stored(plain.begin(), plain.end());
    // scrambleBlob is its own inverse, so the same call turns plain bytes into stored ones here
    // and stored into plain in unscrambled().
    scrambleBlob(stored, kind);
    return fromStored(kind, std::move(stored));
}

std::optional<std::vector<uint8_t>> ScrambledBlob::unscrambled() const {
    try {
        std::vector<uint8_t> copy(m_stored);
        scrambleBlob(copy, m_kind);
        return copy;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<uint8_t> ScrambledBlob::plainByteAt(size_t index) const {
    if (index >= m_stored.size()) return std::nullopt;
    // The key byte depends only on the stored size, the index and the kind's offset, so one byte
    // can be unscrambled without touching the rest.
    return static_cast<uint8_t>(m_stored[index] ^ blobKeyByte(m_stored.size(), index, offsetOf(m_kind)));
}

bool ScrambledBlob::setPlainByteAt(size_t index, uint8_t value) {
    if (index >= m_stored.size()) return false;
    m_stored[index] = static_cast<uint8_t>(value ^ blobKeyByte(m_stored.size(), index, offsetOf(m_kind)));
    return true;
}

CompressedBlob CompressedBlob::fromStored(BlobKind kind, std::vector<uint8_t> stored, int32_t rawLength) {
    CompressedBlob blob;
    blob.m_kind = kind;
    blob.m_stored = std::move(stored);
    blob.m_rawLength = rawLength;
    return blob;
}

Result<CompressedBlob> CompressedBlob::fromPlain(BlobKind kind, std::span<const uint8_t> plain) {
    // Empty input is stored as no bytes with raw length 0; inflate() then reports no data instead
    // of inflating.
    if (plain.empty()) return fromStored(kind, {}, 0);
    constexpr auto kMaxLength = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    const uLong bound = compressBound(static_cast<uLong>(plain.size()));
    // Both the raw length and zlib's worst-case compressed size must fit the format's int32
    // lengths.
    if (plain.size() > kMaxLength || bound > kMaxLength) return Error{"data too large for the container (2 GiB at most)"};
    std::vector<uint8_t> stored(bound);
    uLongf storedLength = bound;
    if (compress2(stored.data(), &storedLength, plain.data(), static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION) !=
        Z_OK) {
        return Error{"compression failed"};
    }
    // The buffer is cut to the bytes compress2 wrote before scrambling, because the blob rule keys
    // every byte on the final stored size.
    stored.resize(storedLength);
    scrambleBlob(stored, kind);
    return fromStored(kind, std::move(stored), static_cast<int32_t>(plain.size()));
}

Result<std::vector<uint8_t>> CompressedBlob::inflate() const {
    if (m_stored.empty()) return Error{"no data"};
    if (m_rawLength <= 0) return Error{"recorded length " + std::to_string(m_rawLength) + " is invalid"};
    // Example: 10 stored bytes allow a recorded length of at most 10*1032+64 = 10384; anything
    // larger is refused before raw is allocated.
    if (static_cast<uint64_t>(m_rawLength) > m_stored.size() * kMaxInflateRatio + 64) {
        return Error{"recorded length " + std::to_string(m_rawLength) + " cannot come from " +
                     std::to_string(m_stored.size()) + " stored bytes"};
    }
    try {
        std::vector<uint8_t> copy(m_stored);
        scrambleBlob(copy, m_kind);
        std::vector<uint8_t> raw(static_cast<size_t>(m_rawLength));
        uLongf rawLength = static_cast<uLongf>(raw.size());
        // uncompress stops with an error rather than writing past raw when the stream would
        // inflate to more than the recorded length.
        const int status = uncompress(raw.data(), &rawLength, copy.data(), static_cast<uLong>(copy.size()));
        if (status != Z_OK) return Error{std::string("data does not inflate (") + zError(status) + ")"};
        // A stream shorter than recorded is handed over as it inflated, never with a stale tail.
        raw.resize(rawLength);
        return raw;
    } catch (const std::bad_alloc&) {
        return Error{"out of memory"};
    }
}

const ScrambledBlob& FormRecord::movieIn(MovieSlot slot) const {
    switch (slot) {
    case MovieSlot::Preview: return previewMovie;
    case MovieSlot::Configure: return configureMovie;
    // Movie and any value outside the enumerators fall through to the main movie.
    case MovieSlot::Movie: break;
    }
    return movie;
}

std::optional<std::vector<uint8_t>> FormRecord::movieCopy(MovieSlot slot) const {
    return movieIn(slot).unscrambled();
}

std::optional<uint8_t> FormRecord::movieVersion() const { return movie.plainByteAt(3); }

// Writes the byte in place, scrambled with the movie's current size; false, with nothing changed,
// when the movie is shorter than four bytes.
bool FormRecord::setMovieVersion(uint8_t version) { return movie.setPlainByteAt(3, version); }

const ScrambledBlob* ProjectSettings::findLibraryFile(std::u16string_view name) const {
    const auto found = libraryFiles.find(name);
    // The transparent comparator lets find take a u16string_view without building a
    // std::u16string.
    return found == libraryFiles.end() ? nullptr : &found->second;
}

}  // namespace keltarn::project

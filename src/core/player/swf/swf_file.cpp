#include "core/player/swf/swf_file.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/player/swf/bit_reader.h"
#include "core/player/swf/byte_reader.h"
#include "core/player/swf/lzma_glue.h"

namespace keltarn::player::swf {

namespace {

constexpr size_t kPlainHeaderSize = 8;   // signature, version, file length
constexpr size_t kInitialReserveFactor = 4;
constexpr size_t kMinimumReserve = size_t{64} << 10;

Error headerError(const std::string& why) { return Error{"not a playable movie: " + why}; }

// Makes room for at least one more chunk of output, growing geometrically so the buffer never
// holds more than about twice what has really been produced, and never more than `limit`.
bool growOutput(std::vector<uint8_t>& out, size_t& used, size_t limit) {
    if (used < out.size()) return true;
    if (out.size() >= limit) return false;
    const size_t grown = std::max(out.size() * 2, kMinimumReserve);
    out.resize(std::min(grown, limit));
    return true;
}

// Inflates a zlib stream into `out` after the bytes already there, stopping at `limit` bytes in
// all. A stream that simply stops keeps what it produced; damaged data is an error.
Status inflateInto(std::span<const uint8_t> in, std::vector<uint8_t>& out, size_t limit) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return Error{"cannot start the zlib decoder"};
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, inflateEnd);

    size_t used = out.size();
    size_t consumed = 0;
    for (;;) {
        if (!growOutput(out, used, limit)) break;
        const size_t inChunk = std::min<size_t>(in.size() - consumed, UINT_MAX);
        const size_t outChunk = std::min<size_t>(out.size() - used, UINT_MAX);
        stream.next_in = const_cast<Bytef*>(in.data() + consumed);
        stream.avail_in = static_cast<uInt>(inChunk);
        stream.next_out = out.data() + used;
        stream.avail_out = static_cast<uInt>(outChunk);
        const int rc = inflate(&stream, Z_NO_FLUSH);
        consumed += inChunk - stream.avail_in;
        used += outChunk - stream.avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_BUF_ERROR && consumed == in.size()) break;  // the input ends early
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            return Error{"the zlib-compressed body is damaged" +
                         (stream.msg != nullptr ? std::string(" (") + stream.msg + ")" : std::string())};
        }
    }
    out.resize(used);
    return Ok{};
}

Status lzmaInto(std::span<const uint8_t> properties, std::span<const uint8_t> in, std::vector<uint8_t>& out,
                size_t limit) {
    const std::unique_ptr<KeltarnLzmaDecoder, void (*)(KeltarnLzmaDecoder*)> decoder(
        keltarnLzmaCreate(properties.data(), limit), keltarnLzmaDestroy);
    if (!decoder) return Error{"the LZMA properties are invalid"};

    size_t used = out.size();
    size_t consumed = 0;
    for (;;) {
        if (!growOutput(out, used, limit)) break;
        size_t inUsed = 0;
        size_t outWritten = 0;
        const int rc = keltarnLzmaDecode(decoder.get(), in.data() + consumed, in.size() - consumed, &inUsed,
                                         out.data() + used, out.size() - used, &outWritten);
        consumed += inUsed;
        used += outWritten;
        if (rc == KELTARN_LZMA_ERROR) return Error{"the LZMA-compressed body is damaged"};
        if (rc == KELTARN_LZMA_FINISHED) break;
        if (inUsed == 0 && outWritten == 0) break;  // the input ends early, or ends without a marker
    }
    out.resize(used);
    return Ok{};
}

}  // namespace

Result<SwfFile> SwfFile::parse(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    const auto signature = in.readBytes(3);
    const auto version = in.readU8();
    const auto fileLength = in.readU32();
    if (!signature || !version || !fileLength) return headerError("the file is shorter than a movie header");

    SwfFile file;
    SwfHeader& header = file.m_header;
    const auto sig = *signature;
    if (sig[1] != 'W' || sig[2] != 'S') return headerError("the file does not start with a movie signature");
    switch (sig[0]) {
        case 'F': header.compression = Compression::None; break;
        case 'C': header.compression = Compression::Zlib; break;
        case 'Z': header.compression = Compression::Lzma; break;
        default: return headerError("the file does not start with a movie signature");
    }
    header.version = *version;
    header.fileLength = *fileLength;
    if (*fileLength < kPlainHeaderSize) {
        return headerError("the header gives a file length of " + std::to_string(*fileLength) +
                           ", shorter than the header itself");
    }

    // The stated length sizes the output, but only up to a sane limit: a header that lies gets no
    // more memory than the data actually inflates to.
    const size_t limit = std::min<size_t>(*fileLength, kMaxUncompressedSize);
    std::vector<uint8_t>& data = file.m_data;
    switch (header.compression) {
        case Compression::None: {
            const size_t size = std::min(bytes.size(), limit);
            data.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            break;
        }
        case Compression::Zlib: {
            data.reserve(std::min(limit, std::max(kMinimumReserve, bytes.size() * kInitialReserveFactor)));
            data.assign(bytes.begin(), bytes.begin() + kPlainHeaderSize);
            if (auto inflated = inflateInto(in.rest(), data, limit); !inflated) return headerError(inflated.error());
            break;
        }
        case Compression::Lzma: {
            // The stored compressed length is not trusted: the stream runs to its end marker or to
            // the end of the file, whichever comes first.
            if (!in.readU32()) return headerError("the file is shorter than an LZMA movie header");
            const auto properties = in.readBytes(5);
            if (!properties) return headerError("the file is shorter than an LZMA movie header");
            data.reserve(std::min(limit, std::max(kMinimumReserve, bytes.size() * kInitialReserveFactor)));
            data.assign(bytes.begin(), bytes.begin() + kPlainHeaderSize);
            if (auto decoded = lzmaInto(*properties, in.rest(), data, limit); !decoded) {
                return headerError(decoded.error());
            }
            break;
        }
    }
    data.shrink_to_fit();

    // Frame size, rate and count follow the fixed header.
    const std::span<const uint8_t> body = std::span<const uint8_t>(data).subspan(kPlainHeaderSize);
    BitReader bits(body);
    const auto nbits = bits.readUnsigned(5);
    std::optional<int32_t> fields[4];
    if (nbits) {
        for (auto& field : fields) field = bits.readSigned(*nbits);
    }
    if (!nbits || !fields[3]) return headerError("the data ends inside the frame size");
    header.frameSize = Rect{*fields[0], *fields[1], *fields[2], *fields[3]};
    bits.align();

    ByteReader rest(body.subspan(bits.bytesConsumed()));
    const auto frameRate = rest.readU16();
    const auto frameCount = rest.readU16();
    if (!frameRate || !frameCount) return headerError("the data ends inside the frame rate and count");
    header.frameRate = *frameRate;
    header.frameCount = *frameCount;

    // The tag list runs to End, or to the end of the data when a writer left End out. A record
    // running past the end stops the list but not the file: what precedes it still plays.
    const size_t tagsStart = kPlainHeaderSize + bits.bytesConsumed() + rest.position();
    ByteReader tags(std::span<const uint8_t>(data).subspan(tagsStart));
    while (!tags.atEnd()) {
        RawTag tag;
        tag.index = file.m_tags.size();
        tag.offset = tagsStart + tags.position();
        const auto broken = [&](const std::string& why) {
            file.m_damage = Error{"tag " + std::to_string(tag.index) + " (code " + std::to_string(tag.code) +
                                  ") at byte " + std::to_string(tag.offset) + ": " + why};
        };
        const auto codeAndLength = tags.readU16();
        if (!codeAndLength) {
            file.m_damage = Error{"tag " + std::to_string(tag.index) + " at byte " + std::to_string(tag.offset) +
                                  ": the data ends inside its header"};
            break;
        }
        tag.code = static_cast<uint16_t>(*codeAndLength >> 6);
        uint32_t length = *codeAndLength & 0x3Fu;
        if (length == 0x3F) {
            const auto longLength = tags.readU32();
            if (!longLength) {
                broken("the data ends inside its length");
                break;
            }
            length = *longLength;
        }
        const auto tagBody = tags.readBytes(length);
        if (!tagBody) {
            broken("its length " + std::to_string(length) + " runs past the end of the data (" +
                   std::to_string(tags.remaining()) + " bytes remain)");
            break;
        }
        tag.body = *tagBody;
        file.m_tags.push_back(tag);
        if (tag.code == 0) break;
    }
    return file;
}

}  // namespace keltarn::player::swf

#pragma once

// Typed records for the tags the player decodes so far. Other tags stay raw until a decoder for
// them exists. Texts and byte runs are views into the owning SwfFile's buffer.

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/result.h"
#include "core/player/swf/swf_file.h"

namespace keltarn::player::swf {

enum class TagCode : uint16_t {
    End = 0,
    ShowFrame = 1,
    SetBackgroundColor = 9,
    DoAction = 12,
    FrameLabel = 43,
    ExportAssets = 56,
    DoInitAction = 59,
    ScriptLimits = 65,
    FileAttributes = 69,
    Metadata = 77,
};

// A name for messages and dumps; "unknown" for codes without a decoder.
std::string_view tagName(uint16_t code);

struct EndTag {};
struct ShowFrameTag {};

struct SetBackgroundColorTag {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct DoActionTag {
    std::span<const uint8_t> actions;
};

struct FrameLabelTag {
    std::string_view name;
    bool namedAnchor = false;
};

struct ExportedAsset {
    uint16_t characterId = 0;
    std::string_view name;
};

struct ExportAssetsTag {
    std::vector<ExportedAsset> assets;
};

struct DoInitActionTag {
    uint16_t spriteId = 0;
    std::span<const uint8_t> actions;
};

struct ScriptLimitsTag {
    uint16_t maxRecursionDepth = 0;
    uint16_t scriptTimeoutSeconds = 0;
};

struct FileAttributesTag {
    static constexpr uint32_t kUseDirectBlit = 1u << 6;
    static constexpr uint32_t kUseGpu = 1u << 5;
    static constexpr uint32_t kHasMetadata = 1u << 4;
    static constexpr uint32_t kActionScript3 = 1u << 3;
    static constexpr uint32_t kNoCrossDomainCache = 1u << 2;
    static constexpr uint32_t kRelativeUrls = 1u << 1;
    static constexpr uint32_t kUseNetwork = 1u << 0;

    uint32_t flags = 0;  // the first flag byte in the low 8 bits, as laid out above

    // Which interpreter a movie needs follows this flag, not the file version.
    bool actionScript3() const { return (flags & kActionScript3) != 0; }
    bool useNetwork() const { return (flags & kUseNetwork) != 0; }
    bool hasMetadata() const { return (flags & kHasMetadata) != 0; }
    bool useDirectBlit() const { return (flags & kUseDirectBlit) != 0; }
    bool useGpu() const { return (flags & kUseGpu) != 0; }
};

struct MetadataTag {
    std::string_view text;
};

using TagRecord = std::variant<RawTag, EndTag, ShowFrameTag, SetBackgroundColorTag, DoActionTag, FrameLabelTag,
                               ExportAssetsTag, DoInitActionTag, ScriptLimitsTag, FileAttributesTag, MetadataTag>;

// Decodes one tag. A tag without a decoder comes back as its RawTag; a known tag whose body is
// malformed gives an error naming the tag, and leaves the rest of the file usable.
Result<TagRecord> decodeTag(const RawTag& tag);

}  // namespace keltarn::player::swf

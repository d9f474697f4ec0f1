/*
 * Turns a RawTag from an SwfFile into a typed TagRecord. decodeTag dispatches on the tag code to a
 * small decoder per known tag. Each decoder reads the body through a ByteReader and returns either
 * the record or an error built by malformed. Codes with no decoder come back unchanged as their
 * RawTag. Texts and action bytes in the records are views into the tag body.
 */
#include "core/player/swf/tags.h"

#include <string>
#include <utility>

#include "core/player/swf/byte_reader.h"

namespace keltarn::player::swf {

// Any uint16_t converts to TagCode, whose underlying type is uint16_t; a value that matches none
// of the listed enumerators hits no case and falls through to "unknown".
std::string_view tagName(uint16_t code) {
    switch (static_cast<TagCode>(code)) {
        case TagCode::End: return "End";
        case TagCode::ShowFrame: return "ShowFrame";
        case TagCode::SetBackgroundColor: return "SetBackgroundColor";
        case TagCode::DoAction: return "DoAction";
        case TagCode::FrameLabel: return "FrameLabel";
        case TagCode::ExportAssets: return "ExportAssets";
        case TagCode::DoInitAction: return "DoInitAction";
        case TagCode::ScriptLimits: return "ScriptLimits";
        case TagCode::FileAttributes: return "FileAttributes";
        case TagCode::Metadata: return "Metadata";
    }
    return "unknown";
}

namespace {

// Builds a message that locates the tag: index 3, code 43 at offset 120 gives "tag 3 (FrameLabel,
// code 43) at byte 120: " followed by the reason.
Error malformed(const RawTag& tag, const char* why) {
    return Error{"tag " + std::to_string(tag.index) + " (" + std::string(tagName(tag.code)) + ", code " +
                 std::to_string(tag.code) + ") at byte " + std::to_string(tag.offset) + ": " + why};
}

Result<TagRecord> decodeSetBackgroundColor(const RawTag& tag) {
    ByteReader in(tag.body);
    const auto red = in.readU8();
    const auto green = in.readU8();
    const auto blue = in.readU8();
    // All three reads are made before the check, so any body shorter than three bytes fails here;
    // bytes past the third are ignored.
    if (!red || !green || !blue) return malformed(tag, "the body ends inside the colour");
    return TagRecord{SetBackgroundColorTag{*red, *green, *blue}};
}

Result<TagRecord> decodeFrameLabel(const RawTag& tag) {
    ByteReader in(tag.body);
    const auto name = in.readCString();
    if (!name) return malformed(tag, "the label has no terminating zero");
    // namedAnchor starts false and stays so when no byte follows the name; a following byte counts
    // only when it equals 1.
    FrameLabelTag label{*name, false};
    // A byte after the name marks a named anchor (files of version 6 and later).
    if (const auto anchor = in.readU8()) label.namedAnchor = *anchor == 1;
    return TagRecord{label};
}

Result<TagRecord> decodeFileAttributes(const RawTag& tag) {
    ByteReader in(tag.body);
    if (const auto flags = in.readU32()) return TagRecord{FileAttributesTag{*flags}};
    // Some writers store only the byte that carries flags; the rest is reserved anyway.
    in = ByteReader(tag.body);
    // This is reached when the body is shorter than four bytes: a one-byte body of 8 gives flags
    // 8, so actionScript3() is true.
    const auto first = in.readU8();
    if (!first) return malformed(tag, "the body is empty");
    return TagRecord{FileAttributesTag{*first}};
}

Result<TagRecord> decodeScriptLimits(const RawTag& tag) {
    ByteReader in(tag.body);
    const auto depth = in.readU16();
    const auto timeout = in.readU16();
    // The body needs four bytes; anything after the two 16-bit values is ignored.
    if (!depth || !timeout) return malformed(tag, "the body ends inside the limits");
    return TagRecord{ScriptLimitsTag{*depth, *timeout}};
}

Result<TagRecord> decodeDoInitAction(const RawTag& tag) {
    ByteReader in(tag.body);
    const auto sprite = in.readU16();
    if (!sprite) return malformed(tag, "the body ends inside the sprite id");
    // Everything after the sprite id, possibly nothing, becomes the action bytes.
    return TagRecord{DoInitActionTag{*sprite, in.rest()}};
}

// Never fails: when no terminated string can be read, the whole body, however short, becomes the
// text.
Result<TagRecord> decodeMetadata(const RawTag& tag) {
    ByteReader in(tag.body);
    if (const auto text = in.readCString()) return TagRecord{MetadataTag{*text}};
    // Without a terminator the text simply runs to the end of the body.
    return TagRecord{MetadataTag{std::string_view(reinterpret_cast<const char*>(tag.body.data()), tag.body.size())}};
}

Result<TagRecord> decodeExportAssets(const RawTag& tag) {
    ByteReader in(tag.body);
    const auto count = in.readU16();
    if (!count) return malformed(tag, "the body ends inside the count");
    // Every entry takes at least three bytes (id and terminator), so a count the body cannot hold
    // is caught before anything is reserved for it.
    if (size_t{*count} * 3 > in.remaining()) return malformed(tag, "the count is larger than the body can hold");
    ExportAssetsTag exports;
    // With a count of 1000 and 10 bytes left, 3000 > 10 rejects the tag above, so reserve is never
    // asked for more entries than the body could hold.
    exports.assets.reserve(*count);
    // Each entry is a 16-bit id followed by a zero-terminated name; a truncated entry fails the
    // whole tag, and the entries read so far are not kept.
    for (uint16_t i = 0; i < *count; ++i) {
        const auto id = in.readU16();
        if (!id) return malformed(tag, "the body ends inside an entry");
        const auto name = in.readCString();
        if (!name) return malformed(tag, "an exported name has no terminating zero");
        exports.assets.push_back({*id, *name});
    }
    return TagRecord{std::move(exports)};
}

}  // namespace

// End and ShowFrame carry no fields and ignore their body; DoAction keeps the whole body as action
// bytes without looking inside it.
Result<TagRecord> decodeTag(const RawTag& tag) {
    switch (static_cast<TagCode>(tag.code)) {
        case TagCode::End: return TagRecord{EndTag{}};
        case TagCode::ShowFrame: return TagRecord{ShowFrameTag{}};
        case TagCode::SetBackgroundColor: return decodeSetBackgroundColor(tag);
        case TagCode::DoAction: return TagRecord{DoActionTag{tag.body}};
        case TagCode::FrameLabel: return decodeFrameLabel(tag);
        case TagCode::ExportAssets: return decodeExportAssets(tag);
        case TagCode::DoInitAction: return decodeDoInitAction(tag);
        case TagCode::ScriptLimits: return decodeScriptLimits(tag);
        case TagCode::FileAttributes: return decodeFileAttributes(tag);
        case TagCode::Metadata: return decodeMetadata(tag);
    }
    // An unknown code gives back the raw tag, not an error.
    return TagRecord{tag};
}

}  // namespace keltarn::player::swf

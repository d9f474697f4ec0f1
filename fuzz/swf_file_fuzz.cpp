// Feeds arbitrary bytes to the movie reader, then decodes every tag it found.

#include <cstddef>
#include <cstdint>
#include <variant>

#include "core/player/swf/swf_file.h"
#include "core/player/swf/tags.h"

using namespace keltarn::player::swf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = SwfFile::parse({data, size});
    if (!file) return 0;
    const auto whole = file->data();
    for (const auto& tag : file->tags()) {
        // Every body must lie inside the buffer the file owns.
        if (tag.body.data() < whole.data() || tag.body.data() + tag.body.size() > whole.data() + whole.size()) {
            __builtin_trap();
        }
        const auto record = decodeTag(tag);
        if (!record) continue;
        if (const auto* exports = std::get_if<ExportAssetsTag>(&record.value())) {
            for (const auto& asset : exports->assets) {
                if (asset.name.size() > tag.body.size()) __builtin_trap();
            }
        }
    }
    return 0;
}

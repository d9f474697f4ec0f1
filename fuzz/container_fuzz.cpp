// Feeds arbitrary bytes to the container reader, then uses every blob the way the player does.

#include <cstddef>
#include <cstdint>

#include "core/project/container.h"

using namespace keltarn::project;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProjectSettings settings;
    if (!readProjectFromMemory({data, size}, settings)) return 0;
    for (const auto& form : settings.forms) {
        (void)form.movieCopy(MovieSlot::Movie);
        (void)form.movieVersion();
        (void)form.shapeBitmap.inflate();
    }
    (void)settings.splashImage.inflate();
    (void)settings.trayIcon.inflate();
    for (const auto& [name, value] : settings.secureVariables) (void)decipher(value);
    for (const auto& [name, file] : settings.libraryFiles) (void)file.unscrambled();
    // What was read must write back and read again to the same record.
    const auto rewritten = writeContainer(settings);
    if (rewritten) {
        ProjectSettings again;
        if (!readProjectFromMemory(*rewritten, again) || !(again == settings)) __builtin_trap();
    }
    return 0;
}

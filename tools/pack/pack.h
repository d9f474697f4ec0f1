#pragma once

// Writing project files: a bare container (usable as the sibling project file), or a copy of a
// player executable with the container appended.

#include <filesystem>
#include <optional>

#include "core/base/result.h"
#include "core/project/project.h"

namespace keltarn::pack {

// Writes the container for `settings` to `output`, behind a copy of `player` when one is given.
// A player that already holds a container is refused, because readers only ever find the first
// one. The output is written completely or not at all.
Status writeProjectFile(const project::ProjectSettings& settings, const std::filesystem::path& output,
                        const std::optional<std::filesystem::path>& player);

// Reads the manifest, then writes the project file as above.
Status packManifest(const std::filesystem::path& manifest, const std::filesystem::path& output,
                    const std::optional<std::filesystem::path>& player);

}  // namespace keltarn::pack

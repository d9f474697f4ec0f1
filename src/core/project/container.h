#pragma once

// Reading and writing project containers. A container starts right after the first occurrence of
// an 8-byte marker in a file (usually the player executable it was appended to) and holds one
// versioned record stream: the settings, then everything the settings' version calls for.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/base/result.h"
#include "core/project/project.h"

namespace keltarn::project {

inline constexpr size_t kMarkerSize = 8;

// The marker bytes. Kept out of the program image as a literal (see container.cpp), so a player
// executable never carries them before its appended container.
std::array<uint8_t, kMarkerSize> containerMarker();

// Offset of the first byte after the marker, by the format's search rule, or none.
std::optional<uint64_t> findContainer(std::span<const uint8_t> bytes);
Result<std::optional<uint64_t>> findContainerInFile(const std::filesystem::path& path);

// Reads the container into `settings`. On failure the fields read so far stay filled.
Status readProject(const std::filesystem::path& path, ProjectSettings& settings);
Status readProjectFromMemory(std::span<const uint8_t> bytes, ProjectSettings& settings);

// The settings stream as the record versions in `settings` and its forms ask for, without the
// marker. Fails when a text, table or blob is too large for the format.
Result<std::vector<uint8_t>> writeSettingsStream(const ProjectSettings& settings);

// The marker followed by the settings stream: what is appended to a player executable.
Result<std::vector<uint8_t>> writeContainer(const ProjectSettings& settings);

}  // namespace keltarn::project

#include "pack.h"

#include <span>
#include <vector>

#include "core/project/container.h"
#include "file_io.h"
#include "manifest.h"

namespace keltarn::pack {

namespace fs = std::filesystem;

namespace {

// The player's bytes, refused when a container is already appended to them.
Result<std::vector<uint8_t>> readPlayer(const fs::path& player) {
    Result<std::vector<uint8_t>> bytes = readWholeFile(player);
    if (!bytes) return Error{"--player: " + bytes.error()};
    if (project::findContainer(*bytes).has_value()) {
        return Error{"--player: " + pathToUtf8(player) +
                     " already holds a project container; give the bare player executable, since "
                     "only the first container in a file is ever read"};
    }
    return bytes;
}

// Whether a search from the start of the file finds the marker exactly where the container is
// appended. The search restarts without retesting a mismatching byte, so a player whose last bytes
// begin the marker would make it find the marker too early or miss it altogether.
bool markerFoundAfter(std::span<const uint8_t> player, std::span<const uint8_t> container) {
    std::vector<uint8_t> joined(player.begin(), player.end());
    joined.insert(joined.end(), container.begin(), container.begin() + project::kMarkerSize);
    return project::findContainer(joined) == player.size() + project::kMarkerSize;
}

// Writes the container behind the player's bytes (none for a bare container).
Status writeContainerFile(const project::ProjectSettings& settings, const fs::path& output,
                          std::span<const uint8_t> playerBytes, const fs::path* player) {
    Result<std::vector<uint8_t>> container = project::writeContainer(settings);
    if (!container) return Error{"cannot build the container: " + container.error()};

    // One zero byte, which belongs to no marker, resets the search when the player's tail would
    // disturb it; readers look for the marker, so the byte in between does no harm.
    static constexpr uint8_t kSeparator[] = {0};
    std::span<const uint8_t> separator;
    if (!markerFoundAfter(playerBytes, *container)) separator = kSeparator;

    const std::span<const uint8_t> parts[] = {playerBytes, separator, *container};
    const uint64_t expectedStart = playerBytes.size() + separator.size() + project::kMarkerSize;
    // The written file is searched again before it replaces the output, as a reader will search it.
    auto verify = [&](const fs::path& written) -> Status {
        Result<std::optional<uint64_t>> start = project::findContainerInFile(written);
        if (!start) return Error{"cannot check the written file: " + start.error()};
        if (*start != expectedStart) return Error{"the written container cannot be found again"};
        return Ok{};
    };
    return writeFileAtomically(output, parts, player, verify);
}

}  // namespace

namespace {

// The player's bytes when one is given, none otherwise.
Result<std::vector<uint8_t>> readOptionalPlayer(const std::optional<fs::path>& player) {
    if (!player) return std::vector<uint8_t>{};
    return readPlayer(*player);
}

}  // namespace

Status writeProjectFile(const project::ProjectSettings& settings, const fs::path& output,
                        const std::optional<fs::path>& player) {
    Result<std::vector<uint8_t>> playerBytes = readOptionalPlayer(player);
    if (!playerBytes) return Error{playerBytes.error()};
    return writeContainerFile(settings, output, *playerBytes, player ? &*player : nullptr);
}

Status packManifest(const fs::path& manifest, const fs::path& output, const std::optional<fs::path>& player) {
    // The player is checked first: refusing it should not wait for every asset to be read.
    Result<std::vector<uint8_t>> playerBytes = readOptionalPlayer(player);
    if (!playerBytes) return Error{playerBytes.error()};
    Result<project::ProjectSettings> settings = readManifestFile(manifest);
    if (!settings) return Error{settings.error()};
    return writeContainerFile(*settings, output, *playerBytes, player ? &*player : nullptr);
}

}  // namespace keltarn::pack

#pragma once

// Describing a project as JSON, with the manifest's keys, so a built container can be checked
// against the manifest it came from.

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/base/result.h"
#include "core/project/project.h"

namespace keltarn::pack {

// One object with containerVersion, every settings field and `forms` (each with formVersion and
// every form field), in stream order. Blobs appear as {"size", "sha256"} of their unscrambled,
// inflated bytes, or null when absent or empty. Variable values and the password are null unless
// `reveal` is set; a variable that cannot be deciphered is null either way. Fails when a
// compressed blob does not inflate.
Result<nlohmann::ordered_json> inspectProject(const project::ProjectSettings& settings, bool reveal);

// Finds the container in any file (a player with a project appended, or a bare container),
// reads it and inspects it. Errors start with the file's path.
Result<nlohmann::ordered_json> inspectFile(const std::filesystem::path& file, bool reveal);

}  // namespace keltarn::pack

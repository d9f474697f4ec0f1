#pragma once

// Reading a project manifest: a JSON object whose keys are the field names of the settings record
// and its form records. Pictures, movies, modules and embedded files are named by paths relative
// to the manifest's folder; keys left out take the authoring defaults below (docs/manifest.md).

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/project/project.h"

namespace keltarn::pack {

// The settings a manifest starts from before its keys are applied.
project::ProjectSettings defaultSettings();

// The authoring defaults of a form: visible, captioned, opaque, 800 x 600, centred.
project::FormRecord defaultForm(std::u16string name);

// Parses manifest text and reads every file it names, relative to `baseFolder`. Errors name the
// offending key as a path such as forms[1].width.
Result<project::ProjectSettings> readManifestText(std::string_view text,
                                                  const std::filesystem::path& baseFolder);

// Reads a manifest file; its errors start with the manifest's path.
Result<project::ProjectSettings> readManifestFile(const std::filesystem::path& manifest);

}  // namespace keltarn::pack

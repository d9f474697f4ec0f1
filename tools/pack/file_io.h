#pragma once

// File helpers for the packer: whole-file reads, UTF-8 path conversion, and writes that either
// complete or leave nothing behind.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace keltarn::pack {

// Paths travel as UTF-8 in manifests and on the command line, on every platform.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string pathToUtf8(const std::filesystem::path& path);

// The whole content of a regular file. Files larger than the container's 32-bit lengths are
// refused before anything is read.
Result<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path);

// Writes the parts, one after the other, to a temporary file in the target's folder and then
// renames it over the target, so the target is either complete or untouched. The temporary file is
// removed on every failure. With `permissionsFrom`, the new file takes that file's permissions;
// `verify`, when given, checks the complete temporary file before it replaces the target.
Status writeFileAtomically(const std::filesystem::path& target,
                           std::span<const std::span<const uint8_t>> parts,
                           const std::filesystem::path* permissionsFrom = nullptr,
                           const std::function<Status(const std::filesystem::path&)>& verify = {});

}  // namespace keltarn::pack

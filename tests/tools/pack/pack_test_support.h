#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "digest.h"
#include "file_io.h"
#include "support/temp_dir.h"

namespace keltarn::pack::testing {

using keltarn::testing::readFile;
using keltarn::testing::TempDir;
using Json = nlohmann::json;

inline std::filesystem::path demoFolder() { return pathFromUtf8(KELTARN_DEMO_DIR); }

inline void writeText(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string readText(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

// The names in a folder, sorted: what a failed build must leave unchanged.
inline std::vector<std::string> folderListing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(pathToUtf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What inspect shows for a blob made from this file: size and SHA-256, or null when empty.
inline Json describeFile(const std::filesystem::path& file) {
    const std::vector<uint8_t> bytes = readFile(file);
    if (bytes.empty()) return nullptr;
    return Json{{"size", bytes.size()}, {"sha256", *sha256Hex(bytes)}};
}

// Inspect output as a plain JSON value, for comparisons that ignore key order.
inline Json plain(const nlohmann::ordered_json& value) { return Json::parse(value.dump()); }

}  // namespace keltarn::pack::testing

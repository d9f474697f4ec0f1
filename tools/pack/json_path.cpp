/*
 * Builds the key paths that manifest errors show, one step at a time: childPath("forms[1]",
 * "width") gives forms[1].width, and childPath("libraryFiles", "read me.txt") gives
 * libraryFiles["read me.txt"].
 */
#include "json_path.h"

#include <nlohmann/json.hpp>

namespace keltarn::pack {

namespace {

bool isIdentifier(std::string_view key) {
    if (key.empty()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        // A digit may follow a letter but not start a key, so "2x" is bracketed.
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

}  // namespace

std::string childPath(std::string_view parent, std::string_view key) {
    std::string path(parent);
    if (isIdentifier(key)) {
        if (!path.empty()) path += '.';
        path += key;
    } else {
        path += '[';
        // The replace handler keeps a key with invalid UTF-8 from throwing while its path is
        // built.
        path += nlohmann::json(std::string(key)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        path += ']';
    }
    return path;
}

std::string indexPath(std::string_view parent, size_t index) {
    return std::string(parent) + "[" + std::to_string(index) + "]";
}

}  // namespace keltarn::pack

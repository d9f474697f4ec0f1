#pragma once

// Names of places in a manifest, as error messages show them: forms[1].width,
// libraryFiles["read me.txt"].

#include <cstddef>
#include <string>
#include <string_view>

namespace keltarn::pack {

// `parent` followed by the member `key`: ".key" for identifier-like keys (no dot at the top
// level), otherwise ["key"] with the key quoted as a JSON string.
std::string childPath(std::string_view parent, std::string_view key);

// `parent` followed by "[index]".
std::string indexPath(std::string_view parent, size_t index);

}  // namespace keltarn::pack

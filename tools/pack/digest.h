#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace keltarn::pack {

// SHA-256 of the bytes as 64 lower-case hexadecimal digits; none only if libcrypto fails.
std::optional<std::string> sha256Hex(std::span<const uint8_t> bytes);

}  // namespace keltarn::pack

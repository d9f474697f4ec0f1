#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keltarn {

// Strict UTF-8 to UTF-16: malformed, overlong and surrogate encodings give no text.
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace keltarn

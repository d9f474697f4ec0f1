#pragma once

// Text conversions of the Windows layer. Byte texts carry one character per byte, codes 0 to 255;
// wide texts are UTF-16, held as std::u16string in the core and as wchar_t strings for Win32.

#include <optional>
#include <string>
#include <string_view>

namespace keltarn::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide characters are UTF-16 code units");

// Each character code 0..255 becomes the byte of the same value. A text with any code above 255
// has no byte form and gives no text.
std::optional<std::string> wideToBytes(std::u16string_view text);

// Each byte becomes the character code of the same value; this direction cannot fail.
std::u16string bytesToWide(std::string_view bytes);

// The same UTF-16 code units under the other character type.
std::wstring toWide(std::u16string_view text);
std::u16string fromWide(std::wstring_view text);

}  // namespace keltarn::win32

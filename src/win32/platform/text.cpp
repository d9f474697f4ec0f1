/*
 * Converts between byte texts, core UTF-16 texts and Win32 wchar_t texts, copying each character
 * by value, one for one, so lengths never change.
 */
#include "win32/platform/text.h"

#include <algorithm>

namespace keltarn::win32 {

namespace {

// Highest code that has a byte form; wideToBytes refuses a text with any code above it.
constexpr char16_t kLargestByteCode = 0xFF;

}  // namespace

std::optional<std::string> wideToBytes(std::u16string_view text) {
    // Measure first: the result has exactly one byte per character, or there is none.
    if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c > kLargestByteCode; })) {
        return std::nullopt;
    }
    std::string bytes(text.size(), '\0');
    // Every code is at most 0xFF here, so the cast keeps its whole value as one byte.
    std::transform(text.begin(), text.end(), bytes.begin(),
                   [](char16_t c) { return static_cast<char>(static_cast<unsigned char>(c)); });
    return bytes;
}

std::u16string bytesToWide(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), text.begin(),
                   [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
    return text;
}

std::wstring toWide(std::u16string_view text) {
    std::wstring wide(text.size(), L'\0');
    std::transform(text.begin(), text.end(), wide.begin(), [](char16_t c) { return static_cast<wchar_t>(c); });
    return wide;
}

std::u16string fromWide(std::wstring_view text) {
    std::u16string result(text.size(), u'\0');
    std::transform(text.begin(), text.end(), result.begin(), [](wchar_t c) { return static_cast<char16_t>(c); });
    return result;
}

}  // namespace keltarn::win32

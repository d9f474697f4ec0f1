/*
 * Converts text between UTF-8 and UTF-16. The decoder is all-or-nothing: any malformed, truncated,
 * overlong, surrogate or out-of-range sequence makes it return no text at all. The encoder never
 * fails; it joins valid surrogate pairs and writes each lone surrogate as U+FFFD.
 */
#include "core/base/utf.h"

#include <cstdint>

namespace keltarn {

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Each UTF-8 byte yields at most one UTF-16 unit, since a four-byte sequence becomes two
    // units, so this reserve bounds the output.
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            out.push_back(lead);
            ++p;
            continue;
        }
        int extra;
        char32_t code;
        char32_t minimum;
        if ((lead & 0xE0) == 0xC0) {
            // The lead byte fixes how many continuation bytes follow and the smallest code that
            // length may carry, which is what catches overlong forms.
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // The lead plus `extra` continuation bytes must all remain; for example, F0 with only two
        // bytes after it fails here.
        if (end - p <= extra) return std::nullopt;
        for (int i = 1; i <= extra; ++i) {
            const unsigned char next = p[i];
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        // For example, C0 80 decodes to 0, below the 0x80 minimum, so it is rejected as overlong.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        // For example, U+1F600 minus 0x10000 is 0xF600, which splits into D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        p += extra + 1;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        // A high surrogate counts as paired only when a low surrogate immediately follows it.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

}  // namespace keltarn

/*
 * The bridge's text primitives, built on one scan: find the separator, take the text before it,
 * and resume just after the hit. appendResplit is that scan writing straight into an output
 * string, so replaceAll, and the growing case of replaceAllInPlace, each reduce to a single call
 * to it. split goes through splitView and copies the views, and join sizes its result exactly
 * before appending. No function keeps state between calls.
 */
#include "core/bridge/bridge_text.h"

#include <limits>

namespace keltarn {

std::u16string replaceAll(std::u16string_view text, std::u16string_view find, std::u16string_view replacement) {
    std::u16string out;
    if (find.empty()) {
        out.assign(text);
        return out;
    }
    out.reserve(text.size());
    appendResplit(out, text, find, replacement);
    return out;
}

void replaceAllInPlace(std::u16string& text, std::u16string_view find, std::u16string_view replacement) {
    if (find.empty()) return;
    size_t hit = std::u16string_view(text).find(find);
    if (hit == std::u16string_view::npos) return;

    if (replacement.size() > find.size()) {
        // Growing: build anew rather than shifting the tail once per occurrence.
        std::u16string out;
        out.reserve(text.size() + replacement.size() - find.size());
        out.append(text, 0, hit);
        appendResplit(out, std::u16string_view(text).substr(hit), find, replacement);
        text.swap(out);
        return;
    }

    // Not growing: compact in one pass, the write position never passing the read position.
    char16_t* data = text.data();
    size_t write = hit;
    size_t read = hit;
    const std::u16string_view view(text);
    // Example: "a--b--c" with "--" replaced by "-". The hit at 1 writes '-' at 1 (write 2, read
    // 3). The hit at 4 moves 'b' from 3 to 2 and writes '-' at 3 (write 4, read 6). The tail 'c'
    // moves to 4, and resizing to 5 gives "a-b-c". Because write never passes read, view.find only
    // scans characters not yet overwritten.
    while (hit != std::u16string_view::npos) {
        // Until some replacement has been shorter than `find`, write equals read and the
        // characters between read and hit are already in place. write then just jumps to hit
        // instead of copying them onto themselves.
        if (write != read) {
            for (size_t i = read; i < hit; ++i) data[write++] = data[i];
        } else {
            write = hit;
        }
        for (char16_t c : replacement) data[write++] = c;
        read = hit + find.size();
        hit = view.find(find, read);
    }
    for (size_t i = read; i < text.size(); ++i) data[write++] = data[i];
    text.resize(write);
}

void appendResplit(std::u16string& out, std::u16string_view text, std::u16string_view separator,
                   std::u16string_view joiner) {
    // An empty separator is found at every position and would never advance `start`, so the loop
    // would not end; it is handled before the loop.
    if (separator.empty()) {
        out.append(text);
        return;
    }
    size_t start = 0;
    // Example: "a,,b" at "," with joiner ";" appends "a;;b". A separator at the very end is still
    // followed by an empty last piece, which adds nothing.
    for (size_t hit = text.find(separator); hit != std::u16string_view::npos;
         hit = text.find(separator, start)) {
        out.append(text.substr(start, hit - start));
        out.append(joiner);
        start = hit + separator.size();
    }
    out.append(text.substr(start));
}

std::vector<std::u16string_view> splitView(std::u16string_view text, std::u16string_view separator) {
    std::vector<std::u16string_view> pieces;
    // An empty separator is handled up front for the same reason as in appendResplit.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (size_t hit = text.find(separator); hit != std::u16string_view::npos;
         hit = text.find(separator, start)) {
        pieces.push_back(text.substr(start, hit - start));
        start = hit + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::u16string> split(std::u16string_view text, std::u16string_view separator) {
    const std::vector<std::u16string_view> views = splitView(text, separator);
    std::vector<std::u16string> pieces;
    pieces.reserve(views.size());
    for (std::u16string_view piece : views) pieces.emplace_back(piece);
    return pieces;
}

namespace {

template <class Piece>
std::u16string joinPieces(std::span<const Piece> pieces, std::u16string_view separator) {
    std::u16string out;
    // Returning early also keeps pieces.size() - 1 from wrapping around for an empty span.
    if (pieces.empty()) return out;
    size_t size = separator.size() * (pieces.size() - 1);
    for (const Piece& piece : pieces) size += piece.size();
    out.reserve(size);
    bool first = true;
    for (const Piece& piece : pieces) {
        if (!first) out.append(separator);
        out.append(piece);
        first = false;
    }
    return out;
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

}  // namespace

std::u16string join(std::span<const std::u16string> pieces, std::u16string_view separator) {
    return joinPieces(pieces, separator);
}

std::u16string join(std::span<const std::u16string_view> pieces, std::u16string_view separator) {
    return joinPieces(pieces, separator);
}

int32_t parseInteger(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate the magnitude in 64 bits and stop growing once it is past the 32-bit range, so
    // any number of digits is read without overflow.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Once magnitude passes kLimit it stops growing, so it never exceeds 10 * kLimit + 9, well
        // inside 64 bits. Any later digits are still consumed.
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - u'0');
    }
    // kLimit is 2^31, so "-2147483648" reaches exactly kLimit and returns the 32-bit minimum,
    // while "2147483648" or more clamps to the maximum. "-" alone, or "- 5", reads as 0.
    if (negative) {
        return magnitude >= kLimit ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(-magnitude);
    }
    return magnitude >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
}

}  // namespace keltarn

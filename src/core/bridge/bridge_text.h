#pragma once

// The tokens of the bridge protocol and the three text primitives (replace-all, split, join) on
// which every bridge text is built. All tokens are matched exactly and case-sensitively; none of
// them is ever escaped inside a value, so a value containing one is cut there when read.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keltarn {

// Separators of event parameters, API description rows and the forms list.
inline constexpr std::u16string_view kNameValueSeparator = u"<{t}>";    // name/value; row columns
inline constexpr std::u16string_view kItemSeparator = u"<{!t!}>";       // parameters; rows; extra forms columns
inline constexpr std::u16string_view kClassRowsSeparator = u"<{!!t!!}>";  // class path / its rows
inline constexpr std::u16string_view kEntryTerminator = u"<{!t!!}>";    // after each class or forms entry

// Where the argument list of a request's parameter text begins, as written by the movie and as it
// arrives XML-escaped by the player.
inline constexpr std::u16string_view kArgumentMarker = u"<{tarn}>";
inline constexpr std::u16string_view kEscapedArgumentMarker = u"&lt;{tarn}&gt;";
// Argument separator of the movie side on other platforms; never read here.
inline constexpr std::u16string_view kForeignArgumentSeparator = u"<{tarnp}>";

// Calls into a movie: between the function name and each argument.
inline constexpr std::u16string_view kCallSeparator = u"!}}v{}!";
// Placeholder in the support movie that the form number overwrites.
inline constexpr std::u16string_view kFormNumberPlaceholder = u"!}id}!";
// Cuts an event text into the four arguments of the movie's event dispatcher.
inline constexpr std::u16string_view kEventSeparator = u"{}";

// Escapes inside request arguments (and "@q@" inside reply strings).
inline constexpr std::u16string_view kEscapedComma = u"@co@";
inline constexpr std::u16string_view kEscapedDoubleQuote = u"@dq@";
inline constexpr std::u16string_view kEscapedAmpersand = u"@amp@";
inline constexpr std::u16string_view kShortComma = u"@c@";
inline constexpr std::u16string_view kShortQuote = u"@q@";
inline constexpr std::u16string_view kCommaQuoteComma = u"@c@q@c@";
inline constexpr std::u16string_view kQuoteCQuote = u"@q@c@q@";

// XML entities used by the player on requests and by the replies.
inline constexpr std::u16string_view kEntityQuote = u"&quot;";
inline constexpr std::u16string_view kEntityApostrophe = u"&apos;";
inline constexpr std::u16string_view kEntityLess = u"&lt;";
inline constexpr std::u16string_view kEntityGreater = u"&gt;";

// Names on the movie side.
inline constexpr std::u16string_view kClassPrefix = u"kel.";
inline constexpr std::u16string_view kDispatchEventFunction = u"kel.__dispatchEvent";
inline constexpr std::u16string_view kCallFunctionVariable = u"kel.__callFunction";
inline constexpr std::u16string_view kEventCallbackName = u"KELAS3EVENTCALLBACK";

// Every occurrence of `find`, scanning from the start, replaced by `replacement`. Scanning goes on
// just after each inserted replacement, so inserted text is never matched again. An empty `find`
// leaves the text unchanged.
std::u16string replaceAll(std::u16string_view text, std::u16string_view find, std::u16string_view replacement);
// The same, in place; copies nothing when `find` does not occur.
void replaceAllInPlace(std::u16string& text, std::u16string_view find, std::u16string_view replacement);

// The pieces between occurrences of `separator`, empty pieces included (also before the first and
// after the last separator). An empty text gives one empty piece; an empty separator gives the
// whole text as one piece.
std::vector<std::u16string> split(std::u16string_view text, std::u16string_view separator);
// As split, with views into `text` (which must outlive them).
std::vector<std::u16string_view> splitView(std::u16string_view text, std::u16string_view separator);

// The pieces with `separator` between them.
std::u16string join(std::span<const std::u16string> pieces, std::u16string_view separator);
std::u16string join(std::span<const std::u16string_view> pieces, std::u16string_view separator);

// Appends Join(Split(text, separator), joiner) to `out` without building the pieces.
void appendResplit(std::u16string& out, std::u16string_view text, std::u16string_view separator,
                   std::u16string_view joiner);

// A base-10 integer: leading blanks and one sign are allowed, reading stops at the first other
// character, text without digits reads as 0, and values outside the 32-bit range are clamped.
int32_t parseInteger(std::u16string_view text);

}  // namespace keltarn

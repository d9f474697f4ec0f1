/*
 * Reads the player's XML invoke requests and writes every text sent back to a movie: replies,
 * array results, the three call forms and event texts. Parsing returns views into the request and
 * allocates only the decoded argument strings. The builders append into one reserved string and
 * mostly use appendResplit to swap a caller's separator for a protocol token without building
 * pieces. No function keeps state, so calls may come in any order.
 */
#include "core/bridge/message_syntax.h"

#include "core/bridge/bridge_text.h"

namespace keltarn {

namespace {

constexpr std::u16string_view kStringOpen = u"<string>";
constexpr std::u16string_view kStringClose = u"</string>";
constexpr size_t kNotFound = std::u16string_view::npos;

// The content of the first <string> element at or after `from`, and where its closing tag ends.
bool findStringElement(std::u16string_view request, size_t from, std::u16string_view& content, size_t& end) {
    // On failure neither `content` nor `end` is written. The closing tag is searched only after
    // the opening one, so an earlier stray "</string>" is skipped.
    const size_t open = request.find(kStringOpen, from);
    if (open == kNotFound) return false;
    const size_t start = open + kStringOpen.size();
    const size_t close = request.find(kStringClose, start);
    if (close == kNotFound) return false;
    content = request.substr(start, close - start);
    end = close + kStringClose.size();
    return true;
}

// Steps 2, 4 and 5 of the argument decoding for one comma-separated piece. Removing "&quot;"
// piece by piece matches removing it before the split because the entity holds no comma.
std::u16string decodeArgument(std::u16string_view piece) {
    std::u16string text;
    text.reserve(piece.size());
    appendResplit(text, piece, kEntityQuote, {});
    // Every later replacement needs one of these characters; most arguments have none.
    if (piece.find_first_of(u"&@\\") == kNotFound) return text;

    // Order matters. The combined escapes are replaced before "@c@" and "@q@": read by "@c@"
    // first, "@c@q@c@" would give ",q," instead of ",\",". The backslash-quote removal runs after
    // quotes are decoded, so it also drops pairs that formed just above. "@amp@" comes last, so
    // "@amp@lt;" stays "&lt;".
    replaceAllInPlace(text, kEntityApostrophe, u"'");
    replaceAllInPlace(text, kEscapedComma, u",");
    replaceAllInPlace(text, kEscapedDoubleQuote, u"\"");
    replaceAllInPlace(text, kQuoteCQuote, u"\"c\"");
    replaceAllInPlace(text, kCommaQuoteComma, u",\",");
    replaceAllInPlace(text, kShortComma, u",");
    replaceAllInPlace(text, kShortQuote, u"\"");

    replaceAllInPlace(text, u"\\\"", {});
    replaceAllInPlace(text, kEntityLess, u"<");
    replaceAllInPlace(text, kEntityGreater, u">");
    replaceAllInPlace(text, kEscapedAmpersand, u"&");
    return text;
}

}  // namespace

CommandRequest parseCommandRequest(std::u16string_view request) {
    CommandRequest parsed;
    const size_t firstQuote = request.find(u'"');
    if (firstQuote != kNotFound) {
        const size_t secondQuote = request.find(u'"', firstQuote + 1);
        if (secondQuote != kNotFound) parsed.name = request.substr(firstQuote + 1, secondQuote - firstQuote - 1);
    }
    size_t end = 0;
    // The parameter element is searched only past the end of the form-number element. A missing
    // element leaves its field empty because findStringElement writes nothing when it fails.
    if (findStringElement(request, 0, parsed.formNumberText, end)) {
        findStringElement(request, end, parsed.parameterText, end);
    }
    return parsed;
}

std::vector<std::u16string> decodeArguments(std::u16string_view parameterText) {
    std::vector<std::u16string> arguments;
    // The escaped marker is tried first, then the raw one. Only the first occurrence counts, and
    // everything before it is ignored.
    size_t marker = parameterText.find(kEscapedArgumentMarker);
    size_t markerSize = kEscapedArgumentMarker.size();
    if (marker == kNotFound) {
        marker = parameterText.find(kArgumentMarker);
        markerSize = kArgumentMarker.size();
        if (marker == kNotFound) return arguments;
    }
    const std::u16string_view list = parameterText.substr(marker + markerSize);
    // The list is cut at every raw comma before decoding, so escaped commas stay inside their
    // argument. Example: "&lt;{tarn}&gt;a,b@co@c," gives "a", "b,c" and a trailing empty argument.
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(u',', start);
        if (comma == kNotFound) {
            arguments.push_back(decodeArgument(list.substr(start)));
            break;
        }
        arguments.push_back(decodeArgument(list.substr(start, comma - start)));
        start = comma + 1;
    }
    return arguments;
}

// One pass does all four steps: the replacements never produce a character that a later step
// would touch, and an outer double quote turns into "&quot;" whichever step handles it.
void appendEncodedReply(std::u16string& out, std::u16string_view result) {
    const size_t size = result.size();
    // A leading "[" or a trailing "]" alone is enough, and then every double quote becomes an
    // entity.
    const bool arrayLike = size > 0 && (result.front() == u'[' || result.back() == u']');
    out.reserve(out.size() + size + size / 4 + 8);
    for (size_t i = 0; i < size; ++i) {
        const char16_t c = result[i];
        switch (c) {
        case u'"':
            // Example: "x"y" with its outer quotes becomes &quot;x@q@y&quot;, while ["x"] becomes
            // [&quot;x&quot;].
            if (i == 0 || i + 1 == size || arrayLike) out.append(kEntityQuote);
            else out.append(kShortQuote);
            break;
        case u'<': out.append(kEntityLess); break;
        case u'>': out.append(kEntityGreater); break;
        case u'\\': out.append(u"\\\\"); break;
        default: out.push_back(c); break;
        }
    }
}

std::u16string encodeReply(std::u16string_view result) {
    std::u16string out;
    appendEncodedReply(out, result);
    return out;
}

std::u16string quoteEscaped(std::u16string_view text) {
    if (text.empty() || text.front() != u'"' || text.back() != u'"') return std::u16string(text);
    return replaceAll(text, u"\"", kShortQuote);
}

std::u16string_view unquote(std::u16string_view text) {
    if (text.empty() || text.front() != u'"' || text.back() != u'"') return text;
    // A lone double quote is both the first and the last character: dropping it leaves nothing.
    if (text.size() == 1) return {};
    return text.substr(1, text.size() - 2);
}

std::u16string toArray(std::u16string_view text, std::u16string_view separator) {
    // Only a truly empty text gives "[]". Two bare double quotes unquote to empty, but splitView
    // still returns one empty piece, giving [""].
    if (text.empty()) return u"[]";
    std::u16string out;
    out.reserve(text.size() + 8);
    out.push_back(u'[');
    bool first = true;
    for (std::u16string_view piece : splitView(unquote(text), separator)) {
        if (!first) out.push_back(u',');
        first = false;
        out.push_back(u'"');
        appendResplit(out, piece, u"\"", kShortQuote);
        out.push_back(u'"');
    }
    out.push_back(u']');
    return out;
}

std::u16string variableCallValue(std::u16string_view functionName, std::u16string_view text,
                                 std::u16string_view separator) {
    std::u16string out;
    out.reserve(functionName.size() + kCallSeparator.size() + text.size());
    out.append(functionName);
    out.append(kCallSeparator);
    // An empty text appends nothing here, so the value is the function name followed by one call
    // separator.
    appendResplit(out, text, separator, kCallSeparator);
    return out;
}

std::u16string eventCallbackRequest(std::u16string_view functionName, std::u16string_view text,
                                    std::u16string_view separator) {
    std::u16string out;
    out.reserve(functionName.size() + text.size() + 96);
    out.append(u"<invoke name=\"");
    out.append(kEventCallbackName);
    out.append(u"\"><arguments><string>");
    out.append(functionName);
    out.append(kCallSeparator);
    appendResplit(out, text, separator, kCallSeparator);
    out.append(u"</string></arguments></invoke>");
    return out;
}

std::u16string directCallRequest(std::u16string_view functionName, std::u16string_view text,
                                 std::u16string_view separator) {
    std::u16string out;
    out.reserve(functionName.size() + text.size() + 96);
    out.append(u"<invoke name=\"");
    out.append(functionName);
    out.append(u"\" returntype=\"xml\"><arguments>");
    // One string element per piece: the pieces joined by the tags between two elements.
    out.append(kStringOpen);
    appendResplit(out, text, separator, u"</string><string>");
    out.append(kStringClose);
    out.append(u"</arguments></invoke>");
    return out;
}

std::u16string eventText(std::u16string_view eventName, std::u16string_view classPath,
                         std::u16string_view instance, std::span<const EventParameter> parameters) {
    // This counts an item separator for every parameter, one more than is written, so the reserve
    // never falls short.
    size_t size = eventName.size() + classPath.size() + instance.size() + 3 * kEventSeparator.size();
    for (const EventParameter& parameter : parameters) {
        size += parameter.name.size() + kNameValueSeparator.size() + parameter.value.size() + kItemSeparator.size();
    }
    std::u16string out;
    out.reserve(size);
    // The three "{}" are written even with an empty instance or no parameters. Example: "tick",
    // "Application.Timer", "t1" and count=3 give "tick{}Application.Timer{}t1{}count<{t}>3".
    out.append(eventName);
    out.append(kEventSeparator);
    out.append(classPath);
    out.append(kEventSeparator);
    out.append(instance);
    out.append(kEventSeparator);
    bool first = true;
    for (const EventParameter& parameter : parameters) {
        if (!first) out.append(kItemSeparator);
        first = false;
        out.append(parameter.name);
        out.append(kNameValueSeparator);
        out.append(parameter.value);
    }
    return out;
}

}  // namespace keltarn

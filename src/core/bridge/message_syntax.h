#pragma once

// The texts that pass between a movie and the system: the command request as the player delivers
// it, its argument list, the reply, the three written forms of a call into a movie, and event
// texts. Everything here is a pure function of its input; none of it fails, malformed input reads
// as empty parts.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keltarn {

// A command request split into its three texts; views into the request text.
struct CommandRequest {
    std::u16string_view name;            // e.g. kel.Application.Timer.start
    std::u16string_view formNumberText;  // six decimal digits as the movie sends them
    std::u16string_view parameterText;   // "<{tarn}>" and the arguments, XML-escaped
};

// Reads the player's XML invoke request: the name is the text between the first and the second
// double quote, the form number the content of the first <string> element, the parameter text the
// content of the next <string> element. A part that is missing reads as empty.
CommandRequest parseCommandRequest(std::u16string_view request);

// The argument texts of a parameter text, in order. No argument marker gives no arguments; a
// marker gives at least one (possibly empty) argument.
std::vector<std::u16string> decodeArguments(std::u16string_view parameterText);

// A method's result as it goes back to the movie inside "<string>" ... "</string>": an outer
// double quote becomes "&quot;", inner double quotes become "@q@" unless the result looks like an
// array, then "<", ">" and the remaining double quotes become entities and backslashes double.
std::u16string encodeReply(std::u16string_view result);
// Appends encodeReply(result) to `out`.
void appendEncodedReply(std::u16string& out, std::u16string_view result);

// For string results: a text that both begins and ends with a double quote gets every double
// quote, the outer ones included, turned into "@q@"; any other text is returned unchanged.
std::u16string quoteEscaped(std::u16string_view text);
// Drops the first and the last character when both are double quotes.
std::u16string_view unquote(std::u16string_view text);
// An array result: "[]" for an empty text; otherwise the unquoted text split at `separator`, each
// piece in double quotes with its own double quotes as "@q@", joined by commas inside "[" "]".
std::u16string toArray(std::u16string_view text, std::u16string_view separator);

// The three written forms of a call into a movie; the arguments are Split(text, separator).
// Names and arguments are inserted as they are, without escaping.
//
// Variable form: the value for the movie variable kel.__callFunction.
std::u16string variableCallValue(std::u16string_view functionName, std::u16string_view text,
                                 std::u16string_view separator);
// Event-callback form: one string holding the variable-form value, for KELAS3EVENTCALLBACK.
std::u16string eventCallbackRequest(std::u16string_view functionName, std::u16string_view text,
                                    std::u16string_view separator);
// Direct form: an invoke request of the function itself, one string element per argument.
std::u16string directCallRequest(std::u16string_view functionName, std::u16string_view text,
                                 std::u16string_view separator);

// One parameter of an event.
struct EventParameter {
    std::u16string_view name;
    std::u16string_view value;
};

// The text sent to kel.__dispatchEvent with the separator "{}": event name, class path (without
// the "kel." prefix), instance (empty for a class event) and the parameters as name "<{t}>" value
// joined by "<{!t!}>".
std::u16string eventText(std::u16string_view eventName, std::u16string_view classPath,
                         std::u16string_view instance, std::span<const EventParameter> parameters);

}  // namespace keltarn

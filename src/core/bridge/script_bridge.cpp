/*
 * Implements the bridge's module and form registries and the dispatch of one command.
 * answerRequest parses the player's request and wraps the reply from dispatchInto in a string
 * element. dispatchInto sends a trace to the debug sink and answers handshake commands directly.
 * For any other command it splits the name into module and method, finds both, finds the form by
 * number, decodes the arguments and invokes the method on the form's operation table. An unknown
 * module or method shows a runtime-error box; a name without a dot or an unknown form gives an
 * empty reply.
 */
#include "core/bridge/script_bridge.h"

#include "core/bridge/api_description.h"
#include "core/bridge/bridge_text.h"
#include "core/bridge/message_syntax.h"

namespace keltarn {

namespace {

constexpr std::u16string_view kHasEICommand = u"kel.hasEI";
constexpr std::u16string_view kInitialiseCommand = u"kel.initialise";
constexpr std::u16string_view kInitFormsCommand = u"kel.initforms";
constexpr std::u16string_view kInitPpsvCommand = u"kel.initppsv";
constexpr std::u16string_view kFlash9ReadyCommand = u"kel.flash9ready";

constexpr std::u16string_view kRuntimeErrorCaption = u"RUNTIME ERROR";
constexpr std::u16string_view kModuleNotFound = u"Error: couldn't locate runtime module: ";
constexpr std::u16string_view kMethodNotFoundBefore = u"Error: couldn't locate method '";
constexpr std::u16string_view kMethodNotFoundAfter = u"' in runtime module: ";

// The movie compares the counter's text, so it keeps the printf "%.6d" shape: at least six
// digits, zero-filled.
std::u16string zeroFilledDecimal(int64_t value) {
    // Digits are collected least significant first, padded with zeros to six, given the sign, then
    // reversed.
    std::u16string digits;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the lowest int64_t value from overflowing: its
    // magnitude, 2^63, fits in uint64_t.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits.push_back(static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    while (digits.size() < 6) digits.push_back(u'0');
    if (negative) digits.push_back(u'-');
    // Example: 42 collects "24", pads to "240000" and reverses to "000042"; -7 becomes "700000-"
    // and then "-000007"; 1234567 keeps all seven digits.
    return std::u16string(digits.rbegin(), digits.rend());
}

}  // namespace

ScriptBridge::ScriptBridge(MessageBoxService& messageBoxes, DebugSink& debug, SystemInfo& system)
    : m_messageBoxes(messageBoxes), m_debug(debug), m_system(system) {}

bool ScriptBridge::registerModule(std::u16string_view name, RuntimeModule* module) {
    if (!module) return false;
    if (m_modules.find(name) != m_modules.end()) return false;
    // The registry stores its own copy of the name, so the caller's view need not outlive the
    // call.
    m_modules.emplace(std::u16string(name), module);
    return true;
}

bool ScriptBridge::unregisterModule(std::u16string_view name) {
    const auto found = m_modules.find(name);
    if (found == m_modules.end()) return false;
    m_modules.erase(found);
    return true;
}

RuntimeModule* ScriptBridge::findModule(std::u16string_view name) const {
    const auto found = m_modules.find(name);
    return found == m_modules.end() ? nullptr : found->second;
}

std::vector<std::u16string> ScriptBridge::modules() const {
    std::vector<std::u16string> names;
    names.reserve(m_modules.size());
    for (const auto& entry : m_modules) names.push_back(entry.first);
    return names;
}

bool ScriptBridge::registerForm(int32_t number, BridgeForm* form) {
    if (!form) return false;
    // emplace leaves an existing entry untouched and reports false, so the first form under a
    // number stays.
    return m_forms.emplace(number, form).second;
}

BridgeForm* ScriptBridge::findForm(int32_t number) const {
    const auto found = m_forms.find(number);
    return found == m_forms.end() ? nullptr : found->second;
}

BridgeForm* ScriptBridge::findFormByName(std::u16string_view name) const {
    // A linear scan in ascending number order, so among forms sharing a name the lowest number is
    // returned.
    for (const auto& entry : m_forms) {
        if (entry.second->formName() == name) return entry.second;
    }
    return nullptr;
}

bool ScriptBridge::removeForm(int32_t number) {
    return m_forms.erase(number) != 0;
}

void ScriptBridge::clearRegistries() {
    // Only the pointers are dropped; no module or form is destroyed here.
    m_modules.clear();
    m_forms.clear();
}

std::u16string ScriptBridge::dispatchCommand(std::u16string_view commandName, std::u16string_view formNumberText,
                                             std::u16string_view parameterText) {
    std::u16string reply;
    dispatchInto(reply, commandName, formNumberText, parameterText);
    return reply;
}

std::u16string ScriptBridge::answerRequest(std::u16string_view request) {
    const CommandRequest parsed = parseCommandRequest(request);
    // The opening element goes in first so that dispatchInto appends the reply after it, and the
    // closing element follows even when the reply is empty.
    std::u16string answer(u"<string>");
    dispatchInto(answer, parsed.name, parsed.formNumberText, parsed.parameterText);
    answer.append(u"</string>");
    return answer;
}

void ScriptBridge::dispatchInto(std::u16string& out, std::u16string_view commandName,
                                std::u16string_view formNumberText, std::u16string_view parameterText) {
    {
        std::u16string trace;
        // The extra 4 covers the " - " separator and the newline.
        trace.reserve(commandName.size() + parameterText.size() + 4);
        trace.append(commandName);
        trace.append(u" - ");
        trace.append(parameterText);
        trace.push_back(u'\n');
        m_debug.debugOutput(trace);
    }

    std::u16string handshakeReply;
    // Handshake names also contain a dot, so they must be checked first; otherwise "kel.hasEI"
    // would be looked up as method "hasEI" in a module "kel".
    if (answerHandshake(commandName, formNumberText, handshakeReply)) {
        appendEncodedReply(out, handshakeReply);
        return;
    }

    // The last dot splits the name: "kel.Application.Timer.start" gives module
    // "kel.Application.Timer" and method "start".
    const size_t point = commandName.rfind(u'.');
    if (point == std::u16string_view::npos) return;
    const std::u16string_view moduleName = commandName.substr(0, point);
    const std::u16string_view methodName = commandName.substr(point + 1);

    RuntimeModule* module = findModule(moduleName);
    if (!module) {
        std::u16string text(kModuleNotFound);
        text.append(moduleName);
        showRuntimeError(text);
        return;
    }
    ModuleMethod* method = module->findMethod(methodName);
    if (!method) {
        std::u16string text(kMethodNotFoundBefore);
        text.append(methodName);
        text.append(kMethodNotFoundAfter);
        text.append(moduleName);
        showRuntimeError(text);
        return;
    }

    // A form that has gone away means the method does not run; looking it up before decoding
    // spares the work, and decoding has no effect of its own.
    BridgeForm* form = findForm(parseInteger(formNumberText));
    if (!form) return;

    const std::vector<std::u16string> arguments = decodeArguments(parameterText);
    // These pointers point into the strings of `arguments`, which stays alive until this function
    // returns, so they remain valid throughout the call.
    std::vector<const char16_t*> items;
    items.reserve(arguments.size());
    for (const std::u16string& argument : arguments) items.push_back(argument.c_str());
    const ArgumentList list{items.data(), static_cast<int32_t>(items.size())};

    // The method may re-enter the bridge (forms come and go, boxes pump messages), so nothing
    // looked up above is used after this call except the result it returns.
    const char16_t* result = method->invoke(form->operationTable(), &list);
    // A null result adds nothing, leaving the reply empty.
    if (result) appendEncodedReply(out, std::u16string_view(result));
}

bool ScriptBridge::answerHandshake(std::u16string_view commandName, std::u16string_view formNumberText,
                                   std::u16string& result) {
    if (commandName == kHasEICommand) {
        // The count is read before it is incremented: the first call answers "000000", the second
        // "000001".
        result = zeroFilledDecimal(m_hasEICount);
        ++m_hasEICount;
        return true;
    }
    if (commandName == kInitialiseCommand) {
        // The description receives the module names in registry order, which is ascending UTF-16
        // text.
        result = buildApiDescription(modules(), m_system);
        return true;
    }
    if (commandName == kInitFormsCommand) {
        result = formsList(parseInteger(formNumberText));
        return true;
    }
    if (commandName == kInitPpsvCommand) {
        result = u"invalid";
        return true;
    }
    if (commandName == kFlash9ReadyCommand) {
        // An unknown form number is ignored, but the command still counts as answered with an
        // empty reply.
        if (BridgeForm* form = findForm(parseInteger(formNumberText))) form->setScriptVersion9();
        result.clear();
        return true;
    }
    return false;
}

std::u16string ScriptBridge::formsList(int32_t requestingForm) const {
    std::u16string list;
    // Each entry is the form's name, a separator, its kind, and for the requesting form an extra
    // separator and "thisForm", closed by the terminator; the entries come in ascending number
    // order.
    for (const auto& [number, form] : m_forms) {
        list.append(form->formName());
        list.append(kItemSeparator);
        list.append(form->isTransparent() ? u"transparent" : u"standard");
        if (number == requestingForm) {
            list.append(kItemSeparator);
            list.append(u"thisForm");
        }
        list.append(kEntryTerminator);
    }
    return list;
}

void ScriptBridge::showRuntimeError(std::u16string_view text) {
    m_messageBoxes.showMessageBox(text, kRuntimeErrorCaption, kMessageBoxOkWarning, nullptr);
}

}  // namespace keltarn

#pragma once

// The platform-neutral heart of the bridge: the registries of runtime modules and forms, and the
// dispatch that turns one command request into a method call and its result into a reply. It does
// not own modules (built-in ones live for the whole run, extension ones belong to their library)
// nor forms (the application owns them). The Windows shell keeps the one instance of the process
// and adds the transport and the command thread around it.
//
// Everything here runs on the window thread, except that the command thread reads the module
// registry while it polls; registration therefore happens before polling starts and clearing
// after it has stopped.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/bridge_form.h"
#include "core/bridge/platform_services.h"
#include "core/bridge/runtime_module.h"

namespace keltarn {

class ScriptBridge {
public:
    // Ordered by exact UTF-16 text; looked up by view without building a key.
    using ModuleRegistry = std::map<std::u16string, RuntimeModule*, std::less<>>;
    using FormRegistry = std::map<int32_t, BridgeForm*>;

    ScriptBridge(MessageBoxService& messageBoxes, DebugSink& debug, SystemInfo& system);
    ScriptBridge(const ScriptBridge&) = delete;
    ScriptBridge& operator=(const ScriptBridge&) = delete;

    // Module registry. The first registration of a name wins: a later one changes nothing and
    // answers false, as does a missing module.
    bool registerModule(std::u16string_view name, RuntimeModule* module);
    // Drops the entry (the extension loader's rollback); false when the name is not registered.
    bool unregisterModule(std::u16string_view name);
    RuntimeModule* findModule(std::u16string_view name) const;
    // The registered names in registry order.
    std::vector<std::u16string> modules() const;
    const ModuleRegistry& moduleRegistry() const { return m_modules; }

    // Form registry, ascending by number. The first registration of a number wins.
    bool registerForm(int32_t number, BridgeForm* form);
    BridgeForm* findForm(int32_t number) const;
    // The first form in number order whose name equals `name` exactly.
    BridgeForm* findFormByName(std::u16string_view name) const;
    bool removeForm(int32_t number);
    const FormRegistry& formRegistry() const { return m_forms; }

    // Empties both registries (at shut-down, after the command thread has stopped).
    void clearRegistries();

    // Runs one command and answers the encoded reply text (without the enclosing <string>
    // element). Failures answer the empty reply; an unknown module or method also shows a
    // "RUNTIME ERROR" box first and waits for it to be closed.
    std::u16string dispatchCommand(std::u16string_view commandName, std::u16string_view formNumberText,
                                   std::u16string_view parameterText);

    // The whole path of a request: reads the player's XML invoke request, dispatches it and
    // answers the return value for the player, "<string>" + reply + "</string>".
    std::u16string answerRequest(std::u16string_view request);

private:
    // dispatchCommand, appending the reply to `out`.
    void dispatchInto(std::u16string& out, std::u16string_view commandName, std::u16string_view formNumberText,
                      std::u16string_view parameterText);
    // The reply to a handshake command, or false when `commandName` is not one.
    bool answerHandshake(std::u16string_view commandName, std::u16string_view formNumberText,
                         std::u16string& result);
    std::u16string formsList(int32_t requestingForm) const;
    void showRuntimeError(std::u16string_view text);

    MessageBoxService& m_messageBoxes;
    DebugSink& m_debug;
    SystemInfo& m_system;
    ModuleRegistry m_modules;
    FormRegistry m_forms;
    // How many times "kel.hasEI" has been asked.
    int64_t m_hasEICount = 0;
};

}  // namespace keltarn

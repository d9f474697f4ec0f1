// Feeds arbitrary UTF-16 text to the bridge as a command request from a movie: request parsing,
// argument decoding, dispatch to a module and reply encoding.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/bridge/message_syntax.h"
#include "core/bridge/runtime_module.h"
#include "core/bridge/script_bridge.h"
#include "support/silent_bridge.h"

using namespace keltarn;

namespace {

// Echoes its arguments back joined, so the reply encoder sees movie-controlled text.
class EchoMethod final : public BasicModuleMethod<EchoMethod> {
public:
    EchoMethod() : BasicModuleMethod(u"echo") {}
    std::u16string run(FormBase*, const std::vector<std::u16string>& arguments) {
        std::u16string out = u"\"";
        for (const auto& argument : arguments) out += argument + u",";
        return out + u"\"";
    }
};

class EchoModule final : public AbiImplementation<EchoModule, RuntimeModule> {
public:
    EchoModule() : AbiImplementation(u"kel.Fuzz", u"fuzz") {}
    bool init() override { return addMethod(&m_echo); }
    void release() override { clearMethods(); }
    void poll() override {}

private:
    EchoMethod m_echo;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string request(size / 2, u'\0');
    std::memcpy(request.data(), data, request.size() * 2);

    static testing::SilentServices services;
    static ScriptBridge bridge(services, services, services);
    static EchoModule module;
    static testing::PlainForm form;
    static const bool ready = module.init() && bridge.registerModule(u"kel.Fuzz", &module) &&
                              bridge.registerForm(0, &form);
    if (!ready) __builtin_trap();

    (void)bridge.answerRequest(request);
    const auto parsed = parseCommandRequest(request);
    (void)decodeArguments(parsed.parameterText);
    (void)encodeReply(request);
    return 0;
}

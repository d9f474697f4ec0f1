/*
 * Drives ScriptBridge with recording doubles: message boxes, debug lines, fixed system facts, fake
 * forms, and modules whose methods log each call. dispatchCommand writes one trace line and
 * answers the handshake names itself. Otherwise it cuts the command name at its last point into
 * module and method, finds the form by its parsed number, decodes the arguments and encodes the
 * result. Lookup failures show a runtime-error box and answer empty. Separate tests cover the
 * module and form registries, the handshake counter, and the raw virtual-table slot order and data
 * layout that extension modules depend on.
 */
#include "core/bridge/script_bridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/bridge/api_description.h"
#include "core/bridge/message_syntax.h"

namespace keltarn {
namespace {

using Texts = std::vector<std::u16string>;

// --- Test doubles ----------------------------------------------------------------------------

struct ShownBox {
    // One recorded box. Copies are taken because the views only live for the duration of the call.
    std::u16string text;
    std::u16string caption;
    uint16_t typeCode;
    void* owner;
};

// Stores each box instead of showing it and always answers 1, so no dispatch waits on a user.
class RecordingMessageBoxes final : public MessageBoxService {
public:
    int showMessageBox(std::u16string_view text, std::u16string_view caption, uint16_t typeCode,
                       void* owner) override {
        boxes.push_back({std::u16string(text), std::u16string(caption), typeCode, owner});
        return 1;
    }
    std::vector<ShownBox> boxes;
};

// Keeps every trace line in order, so tests can check there is exactly one line per dispatch.
class RecordingDebugSink final : public DebugSink {
public:
    void debugOutput(std::u16string_view text) override { lines.emplace_back(text); }
    Texts lines;
};

// Constant answers, so the initialise test can rebuild the same API description from this same
// object.
class FakeSystemInfo final : public SystemInfo {
public:
    std::u16string executablePath() const override { return u"C:\\Keltarn\\saver.scr"; }
    int32_t primaryScreenWidth() const override { return 1920; }
    int32_t primaryScreenHeight() const override { return 1080; }
    std::u16string specialFolderPath(int) const override { return u"C:\\Folder"; }
    std::u16string temporaryFolderPath() const override { return u"C:\\Temp\\"; }
};

class FakeForm final : public BridgeForm {
public:
    // The name is what findFormByName and the initforms list match against; the transparent flag
    // picks "transparent" over "standard" there.
    FakeForm(std::u16string name, bool transparent = false) : m_name(std::move(name)), m_transparent(transparent) {}
    // Never dereferenced: only compared with what a method receives.
    FormBase* operationTable() override { return reinterpret_cast<FormBase*>(this); }
    std::u16string formName() const override { return m_name; }
    bool isTransparent() const override { return m_transparent; }
    // Sets the public flag that the flash9ready tests read back.
    void setScriptVersion9() override { scriptVersion9 = true; }

    bool scriptVersion9 = false;

private:
    std::u16string m_name;
    bool m_transparent;
};

// One recorded invocation: the form pointer as received and the decoded argument texts.
struct Call {
    FormBase* form;
    Texts arguments;
};

// A method that records every call and answers a preset result.
class RecordingMethod final : public BasicModuleMethod<RecordingMethod> {
public:
    // The preset result is returned verbatim each time. The empty default makes a dispatch answer
    // empty.
    explicit RecordingMethod(std::u16string name, std::u16string result = {})
        : BasicModuleMethod(std::move(name)), m_result(std::move(result)) {}
    // Calls through the invoke slot end up here, as ModuleMethodSlots shows. The form pointer is
    // stored unchanged so tests can compare it with a form's operationTable().
    std::u16string run(FormBase* form, const Texts& arguments) {
        calls.push_back({form, arguments});
        return m_result;
    }
    std::vector<Call> calls;

private:
    std::u16string m_result;
};

// A method written against the bare interface that answers no text at all.
class NullResultMethod final : public AbiImplementation<NullResultMethod, ModuleMethod> {
public:
    // Answers a null text; the bridge has to turn this into an empty reply.
    const char16_t* invoke(FormBase*, const ArgumentList*) override {
        ++calls;
        return nullptr;
    }
    const char16_t* methodName() override { return u"nothing"; }
    int calls = 0;
};

// A module whose methods are the given recording methods (plus "nothing"); it logs its life.
class TestModule final : public AbiImplementation<TestModule, RuntimeModule> {
public:
    // Methods are only described here. They are created in init, so a module that is never
    // initialised has none.
    TestModule(const char16_t* name, std::vector<std::pair<std::u16string, std::u16string>> methods,
               Texts* log = nullptr)
        : AbiImplementation(name, u"tests"), m_specs(std::move(methods)), m_log(log) {}
    // The log entry lets the slot-0 tests see that the destructor really ran.
    ~TestModule() {
        note(u"destroyed");
    }

    // Each spec becomes a RecordingMethod registered by raw pointer, followed by the shared
    // "nothing" method. m_methods keeps ownership while the module's table only points at the
    // methods.
    bool init() override {
        note(u"init");
        for (const auto& [name, result] : m_specs) {
            m_methods.push_back(std::make_unique<RecordingMethod>(name, result));
            addMethod(m_methods.back().get());
        }
        addMethod(&m_nullMethod);
        return true;
    }
    // The table is cleared before the methods are freed, so it never holds pointers to freed
    // methods.
    void release() override {
        note(u"release");
        clearMethods();
        m_methods.clear();
    }
    void poll() override { note(u"poll"); }

    // Looks up by exact name. A name that is not found records a test failure and returns a shared
    // placeholder, so the caller can go on without a null reference.
    RecordingMethod& method(std::u16string_view name) {
        for (auto& m : m_methods) {
            if (name == m->methodName()) return *m;
        }
        ADD_FAILURE() << "the test module has no such method";
        static RecordingMethod missing{u"missing"};
        return missing;
    }
    NullResultMethod& nullMethod() { return m_nullMethod; }

private:
    void note(const char16_t* what) {
        if (m_log) m_log->push_back(what);
    }

    std::vector<std::pair<std::u16string, std::u16string>> m_specs;
    std::vector<std::unique_ptr<RecordingMethod>> m_methods;
    NullResultMethod m_nullMethod;
    Texts* m_log;
};

// Members are built in declaration order, so the three services exist before bridge is constructed
// from them and are destroyed after it.
class BridgeFixture : public ::testing::Test {
protected:
    std::u16string dispatch(std::u16string_view name, std::u16string_view form, std::u16string_view parameters) {
        return bridge.dispatchCommand(name, form, parameters);
    }

    RecordingMessageBoxes boxes;
    RecordingDebugSink debug;
    FakeSystemInfo system;
    ScriptBridge bridge{boxes, debug, system};
};

// --- Dispatch --------------------------------------------------------------------------------

class BridgeDispatch : public BridgeFixture {
protected:
    // Modules are initialised before registration, so their methods exist when looked up. Forms go
    // in at 0 and 2, leaving 1 free for missing-form cases.
    void SetUp() override {
        ASSERT_TRUE(application.init());
        ASSERT_TRUE(timer.init());
        ASSERT_TRUE(bridge.registerModule(u"kel.Application", &application));
        ASSERT_TRUE(bridge.registerModule(u"kel.Application.Timer", &timer));
        ASSERT_TRUE(bridge.registerForm(0, &mainForm));
        ASSERT_TRUE(bridge.registerForm(2, &otherForm));
    }
    void TearDown() override {
        application.release();
        timer.release();
    }

    // gettitle answers a quoted string with inner quotes, which exercises the reply encoding.
    TestModule application{u"kel.Application", {{u"exit", u""}, {u"gettitle", u"\"say \"hi\"\""}}};
    TestModule timer{u"kel.Application.Timer", {{u"start", u""}}};
    FakeForm mainForm{u"main"};
    FakeForm otherForm{u"other"};
};

TEST_F(BridgeDispatch, SplitsTheNameAtTheLastPoint) {
    // Both kel.Application and kel.Application.Timer are registered. Cutting at the last point
    // picks the Timer module and method start, and form number 000002 picks otherForm.
    const std::u16string reply =
        dispatch(u"kel.Application.Timer.start", u"000002", u"&lt;{tarn}&gt;&quot;7&quot;,&quot;100&quot;,&quot;true&quot;");
    EXPECT_EQ(reply, u"");
    ASSERT_EQ(timer.method(u"start").calls.size(), 1u);
    const Call& call = timer.method(u"start").calls[0];
    EXPECT_EQ(call.form, otherForm.operationTable());
    EXPECT_EQ(call.arguments, (Texts{u"7", u"100", u"true"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(BridgeDispatch, WritesOneTraceLineFirst) {
    // Each dispatch writes exactly one line, "name - raw parameter text" plus a newline, whether
    // it runs a method, fails lookup or is a handshake. The parameter text is logged before
    // decoding.
    dispatch(u"kel.Application.exit", u"000000", u"&lt;{tarn}&gt;&quot;&quot;");
    dispatch(u"ping", u"000000", u"");
    dispatch(u"kel.Nothing.here", u"000000", u"<{tarn}>");
    dispatch(u"kel.initppsv", u"000000", u"x");
    EXPECT_EQ(debug.lines, (Texts{u"kel.Application.exit - &lt;{tarn}&gt;&quot;&quot;\n", u"ping - \n",
                                  u"kel.Nothing.here - <{tarn}>\n", u"kel.initppsv - x\n"}));
}

TEST_F(BridgeDispatch, EncodesTheMethodResult) {
    // The marker followed by an empty quoted argument gives one empty argument. The preset result
    // then goes through encodeReply.
    EXPECT_EQ(dispatch(u"kel.Application.gettitle", u"000000", u"&lt;{tarn}&gt;&quot;&quot;"),
              u"&quot;say @q@hi@q@&quot;");
    ASSERT_EQ(application.method(u"gettitle").calls.size(), 1u);
    EXPECT_EQ(application.method(u"gettitle").calls[0].arguments, Texts{u""});
}

TEST_F(BridgeDispatch, NullResultIsEmpty) {
    // The method still runs once, even though its null answer becomes an empty reply.
    EXPECT_EQ(dispatch(u"kel.Application.nothing", u"000000", u"<{tarn}>"), u"");
    EXPECT_EQ(application.nullMethod().calls, 1);
}

TEST_F(BridgeDispatch, NoArgumentMarkerGivesNoArguments) {
    // Without the marker the method still runs, with an empty argument list rather than one empty
    // argument.
    dispatch(u"kel.Application.exit", u"0", u"");
    ASSERT_EQ(application.method(u"exit").calls.size(), 1u);
    EXPECT_TRUE(application.method(u"exit").calls[0].arguments.empty());
}

// One failing command; an empty boxText means no box is expected.
struct LookupFailure {
    const char* what;
    std::u16string command;
    std::u16string boxText;  // empty: no box

    friend void PrintTo(const LookupFailure& c, std::ostream* os) { *os << c.what; }
};

class BridgeDispatchFailure : public BridgeDispatch, public ::testing::WithParamInterface<LookupFailure> {};

// Every failure answers empty, runs no method and still writes its one trace line. When a box is
// shown, it is the only one, with this caption and type code and no owner.
TEST_P(BridgeDispatchFailure, AnswersEmptyAndRunsNothing) {
    const LookupFailure& c = GetParam();
    EXPECT_EQ(dispatch(c.command, u"000000", u"&lt;{tarn}&gt;&quot;1&quot;"), u"") << c.what;
    if (c.boxText.empty()) {
        EXPECT_TRUE(boxes.boxes.empty()) << c.what;
    } else {
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, c.boxText);
        EXPECT_EQ(boxes.boxes[0].caption, u"RUNTIME ERROR");
        EXPECT_EQ(boxes.boxes[0].typeCode, 0x108);
        EXPECT_EQ(boxes.boxes[0].owner, nullptr);
    }
    EXPECT_TRUE(application.method(u"exit").calls.empty());
    EXPECT_TRUE(timer.method(u"start").calls.empty());
    EXPECT_EQ(debug.lines.size(), 1u);
}

// Worked cases: kel.Application alone cuts into module kel, which is not registered.
// kel.Application. cuts into kel.Application and an empty method name. Names are matched
// case-sensitively. A name with no point at all shows no box.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeDispatchFailure,
    ::testing::Values(
        LookupFailure{"class alone", u"kel.Application", u"Error: couldn't locate runtime module: kel"},
        LookupFailure{"described but unserved class", u"kel.Database.MySQL.connect",
                      u"Error: couldn't locate runtime module: kel.Database.MySQL"},
        LookupFailure{"wrong case", u"kel.application.exit",
                      u"Error: couldn't locate runtime module: kel.application"},
        LookupFailure{"unknown method", u"kel.Application.Timer.stop",
                      u"Error: couldn't locate method 'stop' in runtime module: kel.Application.Timer"},
        LookupFailure{"method in the wrong case", u"kel.Application.Exit",
                      u"Error: couldn't locate method 'Exit' in runtime module: kel.Application"},
        LookupFailure{"empty method name", u"kel.Application.",
                      u"Error: couldn't locate method '' in runtime module: kel.Application"},
        LookupFailure{"handshake name in the wrong case", u"kel.hasei",
                      u"Error: couldn't locate runtime module: kel"},
        LookupFailure{"no point", u"ping", u""},
        LookupFailure{"empty name", u"", u""}));

// A removed form number finds nothing, so the method is skipped silently, without a box.
TEST_F(BridgeDispatch, ClosedFormDoesNotRun) {
    ASSERT_TRUE(bridge.removeForm(2));
    EXPECT_EQ(dispatch(u"kel.Application.gettitle", u"000002", u"<{tarn}>"), u"");
    EXPECT_TRUE(application.method(u"gettitle").calls.empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

// Form numbers go through parseInteger: " +2xyz" reads as 2 and "" as 0. 99999999999 clamps to
// INT32_MAX, which names no form, so only two of the three calls run.
TEST_F(BridgeDispatch, FormNumberIsReadAsAnInteger) {
    dispatch(u"kel.Application.exit", u" +2xyz", u"");
    dispatch(u"kel.Application.exit", u"", u"");  // no digits: form 0
    dispatch(u"kel.Application.exit", u"99999999999", u"");  // clamped: no such form
    const auto& calls = application.method(u"exit").calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].form, otherForm.operationTable());
    EXPECT_EQ(calls[1].form, mainForm.operationTable());
}

// The request is parsed, the command dispatched, and the reply wrapped in one string element; @co@
// reaches the method as a comma.
TEST_F(BridgeDispatch, AnswersTheWholeRequest) {
    const std::u16string request =
        u"<invoke name=\"kel.Application.gettitle\" returntype=\"xml\"><arguments>"
        u"<string>000000</string><string>&lt;{tarn}&gt;&quot;a@co@b&quot;</string></arguments></invoke>";
    EXPECT_EQ(bridge.answerRequest(request), u"<string>&quot;say @q@hi@q@&quot;</string>");
    EXPECT_EQ(application.method(u"gettitle").calls.at(0).arguments, Texts{u"a,b"});

    // A request naming no module, or no request at all, still gets an empty string element.
    EXPECT_EQ(bridge.answerRequest(u"<invoke name=\"ping\"/>"), u"<string></string>");
    EXPECT_EQ(bridge.answerRequest(u""), u"<string></string>");
}

// --- Registries ------------------------------------------------------------------------------

TEST_F(BridgeFixture, FirstModuleRegistrationWins) {
    // Registering a second module under a taken name fails and leaves the first in place, so
    // dispatch reaches only the first one.
    TestModule extension{u"kel.Application", {{u"exit", u"\"extension\""}}};
    TestModule builtIn{u"kel.Application", {{u"exit", u"\"built-in\""}}};
    ASSERT_TRUE(extension.init());
    ASSERT_TRUE(builtIn.init());
    EXPECT_TRUE(bridge.registerModule(u"kel.Application", &extension));
    EXPECT_FALSE(bridge.registerModule(u"kel.Application", &builtIn));
    EXPECT_EQ(bridge.findModule(u"kel.Application"), &extension);
    FakeForm form{u"main"};
    bridge.registerForm(0, &form);
    EXPECT_EQ(dispatch(u"kel.Application.exit", u"0", u""), u"&quot;extension&quot;");
    EXPECT_TRUE(builtIn.method(u"exit").calls.empty());
    extension.release();
    builtIn.release();
}

// modules() lists the names sorted, whatever the registration order; kel.Application.Library comes
// before kel.Application.Timer. A null module is refused, and unregistering an absent name returns
// false.
TEST_F(BridgeFixture, ModuleRegistryIsOrderedByName) {
    TestModule a{u"kel.Application", {}};
    TestModule b{u"kel.Application.Timer", {}};
    TestModule c{u"kel.Extensions.Zip", {}};
    TestModule d{u"kel.Application.Library", {}};
    EXPECT_TRUE(bridge.registerModule(u"kel.Extensions.Zip", &c));
    EXPECT_TRUE(bridge.registerModule(u"kel.Application.Timer", &b));
    EXPECT_TRUE(bridge.registerModule(u"kel.Application", &a));
    EXPECT_TRUE(bridge.registerModule(u"kel.Application.Library", &d));
    EXPECT_FALSE(bridge.registerModule(u"kel.Null", nullptr));
    EXPECT_EQ(bridge.modules(), (Texts{u"kel.Application", u"kel.Application.Library", u"kel.Application.Timer",
                                       u"kel.Extensions.Zip"}));

    EXPECT_TRUE(bridge.unregisterModule(u"kel.Application.Library"));
    EXPECT_FALSE(bridge.unregisterModule(u"kel.Application.Library"));
    EXPECT_EQ(bridge.findModule(u"kel.Application.Library"), nullptr);
    EXPECT_EQ(bridge.modules(), (Texts{u"kel.Application", u"kel.Application.Timer", u"kel.Extensions.Zip"}));
}

// A taken number and a null form are both refused. findFormByName needs an exact, case-sensitive
// match. With two forms named main it returns the one at 3, not the one registered first at 5;
// once 3 is removed, 5 is found.
TEST_F(BridgeFixture, FormRegistry) {
    FakeForm first{u"main"};
    FakeForm second{u"main"};
    FakeForm third{u"other"};
    FakeForm intruder{u"intruder"};
    // Registered out of number order on purpose: lookups go by number.
    EXPECT_TRUE(bridge.registerForm(5, &second));
    EXPECT_TRUE(bridge.registerForm(3, &first));
    EXPECT_TRUE(bridge.registerForm(1, &third));
    EXPECT_FALSE(bridge.registerForm(3, &intruder));
    EXPECT_FALSE(bridge.registerForm(4, nullptr));

    EXPECT_EQ(bridge.findForm(3), &first);
    EXPECT_EQ(bridge.findForm(4), nullptr);
    EXPECT_EQ(bridge.findFormByName(u"main"), &first);
    EXPECT_EQ(bridge.findFormByName(u"Main"), nullptr);
    EXPECT_EQ(bridge.findFormByName(u"other"), &third);
    EXPECT_EQ(bridge.findFormByName(u""), nullptr);

    EXPECT_TRUE(bridge.removeForm(3));
    EXPECT_FALSE(bridge.removeForm(3));
    EXPECT_EQ(bridge.findFormByName(u"main"), &second);

    TestModule module{u"kel.Application", {}};
    bridge.registerModule(u"kel.Application", &module);
    // Empties both the form and the module registry in one call.
    bridge.clearRegistries();
    EXPECT_EQ(bridge.findForm(5), nullptr);
    EXPECT_EQ(bridge.findForm(1), nullptr);
    EXPECT_TRUE(bridge.modules().empty());
}

// --- Handshake -------------------------------------------------------------------------------

class BridgeHandshake : public BridgeFixture {};

// Each kel.hasEI answers the bridge's call count as six zero-padded digits. The form number and
// parameters play no part in it.
TEST_F(BridgeHandshake, HasEICountsForTheWholeBridge) {
    FakeForm form{u"main"};
    bridge.registerForm(0, &form);
    EXPECT_EQ(dispatch(u"kel.hasEI", u"000000", u"&lt;{tarn}&gt;&quot;null&quot;"), u"000000");
    // Another form, or none at all, continues the same count.
    EXPECT_EQ(dispatch(u"kel.hasEI", u"000007", u""), u"000001");
    EXPECT_EQ(dispatch(u"kel.hasEI", u"", u""), u"000002");
}

// Discards trace lines, so the million-call test does not store a million strings.
class SilentDebugSink final : public DebugSink {
public:
    void debugOutput(std::u16string_view) override {}
};

// After 1,000,000 calls, numbered 0 to 999999, the last reply is 999999. The next reply is
// 1000000, so six digits is a minimum width, not a cap.
TEST(BridgeHandshakeCounter, KeepsSixDigitsAndGrowsPastThem) {
    RecordingMessageBoxes boxes;
    SilentDebugSink debug;
    FakeSystemInfo system;
    ScriptBridge bridge{boxes, debug, system};
    std::u16string reply;
    for (int i = 0; i < 1000000; ++i) reply = bridge.dispatchCommand(u"kel.hasEI", u"0", u"");
    EXPECT_EQ(reply, u"999999");
    EXPECT_EQ(bridge.dispatchCommand(u"kel.hasEI", u"0", u""), u"1000000");
}

// The handshake names are answered before any module lookup, even when a module named kel offers
// methods with those names.
TEST_F(BridgeHandshake, AnsweredBeforeAnyModule) {
    // A module that claims the handshake names never sees them.
    TestModule kel{u"kel", {{u"hasEI", u"module"}, {u"initppsv", u"module"}}};
    ASSERT_TRUE(kel.init());
    bridge.registerModule(u"kel", &kel);
    FakeForm form{u"main"};
    bridge.registerForm(0, &form);
    EXPECT_EQ(dispatch(u"kel.hasEI", u"0", u""), u"000000");
    EXPECT_EQ(dispatch(u"kel.initppsv", u"0", u""), u"invalid");
    EXPECT_TRUE(kel.method(u"hasEI").calls.empty());
    EXPECT_TRUE(kel.method(u"initppsv").calls.empty());
    EXPECT_TRUE(boxes.boxes.empty());
    kel.release();
}

// Forms are listed in number order as name<{!t!}>kind, where kind comes from isTransparent. The
// requesting form adds <{!t!}>thisForm, and each form's entry ends with <{!t!!}>. With request
// 000002, toolbox carries thisForm.
TEST_F(BridgeHandshake, InitFormsMarksTheRequestingForm) {
    // Forms 0 and 2: form 1 has been closed.
    FakeForm mainForm{u"main"};
    FakeForm toolbox{u"toolbox", true};
    bridge.registerForm(2, &toolbox);
    bridge.registerForm(0, &mainForm);
    EXPECT_EQ(dispatch(u"kel.initforms", u"000002", u""),
              encodeReply(u"main<{!t!}>standard<{!t!!}>toolbox<{!t!}>transparent<{!t!}>thisForm<{!t!!}>"));
    EXPECT_EQ(dispatch(u"kel.initforms", u"000000", u""),
              encodeReply(u"main<{!t!}>standard<{!t!}>thisForm<{!t!!}>toolbox<{!t!}>transparent<{!t!!}>"));
    // A number that names no form is listed nowhere.
    EXPECT_EQ(dispatch(u"kel.initforms", u"000001", u""),
              encodeReply(u"main<{!t!}>standard<{!t!!}>toolbox<{!t!}>transparent<{!t!!}>"));
}

// With no forms registered the list is empty, and so is the encoded reply.
TEST_F(BridgeHandshake, InitFormsWithoutForms) {
    EXPECT_EQ(dispatch(u"kel.initforms", u"000000", u""), u"");
}

// kel.initppsv answers the fixed text invalid.
TEST_F(BridgeHandshake, InitPpsvIsInvalid) {
    EXPECT_EQ(dispatch(u"kel.initppsv", u"000000", u""), u"invalid");
}

// The request's form number picks the one form that gets setScriptVersion9.
TEST_F(BridgeHandshake, Flash9ReadyMarksOnlyThatForm) {
    FakeForm zero{u"main"};
    FakeForm two{u"other"};
    bridge.registerForm(0, &zero);
    bridge.registerForm(2, &two);
    EXPECT_EQ(dispatch(u"kel.flash9ready", u"000002", u""), u"");
    EXPECT_FALSE(zero.scriptVersion9);
    EXPECT_TRUE(two.scriptVersion9);
}

// A number that names no form changes no form, shows no box and answers empty.
TEST_F(BridgeHandshake, Flash9ReadyOnAMissingFormChangesNothing) {
    FakeForm zero{u"main"};
    bridge.registerForm(0, &zero);
    EXPECT_EQ(dispatch(u"kel.flash9ready", u"000001", u""), u"");
    EXPECT_FALSE(zero.scriptVersion9);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The reply is encodeReply of buildApiDescription over the sorted registered module names and the
// same system info. Both requests must give the identical text.
TEST_F(BridgeHandshake, InitialiseDescribesTheRegisteredModules) {
    TestModule a{u"kel.Application", {}};
    TestModule zip{u"kel.Extensions.Zip", {}};
    bridge.registerModule(u"kel.Extensions.Zip", &zip);
    bridge.registerModule(u"kel.Application", &a);
    const std::u16string expected =
        encodeReply(buildApiDescription({u"kel.Application", u"kel.Extensions.Zip"}, system));
    EXPECT_EQ(dispatch(u"kel.initialise", u"000000", u""), expected);
    // Built anew for every request.
    EXPECT_EQ(dispatch(u"kel.initialise", u"000000", u""), expected);
}

// --- Binary interface ------------------------------------------------------------------------
//
// Extension modules built by other compilers call these objects through raw virtual table slots,
// so the slot order and the data layout are checked here by calling through the slots directly.

#if defined(_WIN32) && defined(__i386__)
#define KELTARN_TEST_THISCALL __attribute__((thiscall))
#else
#define KELTARN_TEST_THISCALL
#endif

using DeletingDestructorSlot = void*(KELTARN_TEST_THISCALL*)(void* self, unsigned int flags);
using InitSlot = bool(KELTARN_TEST_THISCALL*)(void* self);
using VoidSlot = void(KELTARN_TEST_THISCALL*)(void* self);
using InvokeSlot = const char16_t*(KELTARN_TEST_THISCALL*)(void* self, FormBase* form, const ArgumentList* arguments);
using NameSlot = const char16_t*(KELTARN_TEST_THISCALL*)(void* self);

// Reads the object's first pointer-sized word as its virtual table and returns entry index cast to
// Slot. memcpy avoids reading the pointer through a mismatched type. The table pointer must sit at
// the start of the object, which RawModuleLayout also requires.
template <class Slot>
Slot slotOf(const void* object, int index) {
    using AnySlot = void (*)();
    const AnySlot* table = nullptr;
    std::memcpy(&table, object, sizeof(table));
    return reinterpret_cast<Slot>(table[index]);
}

// RuntimeModule slot order: 0 deleting destructor, 1 init, 2 release, 3 poll. The log proves which
// slot ran which function.
TEST(BridgeAbi, RuntimeModuleSlots) {
    Texts log;
    auto owned = std::make_unique<TestModule>(u"kel.Slots", std::vector<std::pair<std::u16string, std::u16string>>{
                                                                {u"go", u"went"}},
                                              &log);
    RuntimeModule* module = owned.get();
    void* self = module;

    EXPECT_TRUE(slotOf<InitSlot>(self, 1)(self));
    // Two methods: the one spec plus "nothing", which init always adds.
    EXPECT_EQ(module->methodCount(), 2);
    slotOf<VoidSlot>(self, 3)(self);
    slotOf<VoidSlot>(self, 2)(self);
    EXPECT_EQ(module->methodCount(), 0);
    EXPECT_EQ(log, (Texts{u"init", u"poll", u"release"}));

    // Slot 0 with bit 0 set destroys and frees, as the extension loader does.
    TestModule* raw = owned.release();
    EXPECT_EQ(slotOf<DeletingDestructorSlot>(self, 0)(self, 1), static_cast<void*>(raw));
    EXPECT_EQ(log.back(), u"destroyed");
}

// With flags 0, slot 0 only runs the destructor: the stack storage must not be freed, and its
// address comes back.
TEST(BridgeAbi, DeletingDestructorWithoutFreeing) {
    Texts log;
    alignas(TestModule) unsigned char storage[sizeof(TestModule)];
    auto* module = new (storage) TestModule(u"kel.InPlace", {}, &log);
    void* self = static_cast<RuntimeModule*>(module);
    EXPECT_EQ(slotOf<DeletingDestructorSlot>(self, 0)(self, 0), static_cast<void*>(storage));
    EXPECT_EQ(log, Texts{u"destroyed"});
}

// ModuleMethod slot order: 1 invoke, 2 methodName. The arguments arrive as an array of UTF-16
// pointers with a count, and the empty second item must survive as an empty text.
TEST(BridgeAbi, ModuleMethodSlots) {
    RecordingMethod method{u"echo", u"\"done\""};
    void* self = static_cast<ModuleMethod*>(&method);
    const char16_t* first = u"one";
    const char16_t* second = u"";
    const char16_t* items[] = {first, second};
    const ArgumentList arguments{items, 2};
    int formStandIn = 0;
    // The form address is only compared, never dereferenced.
    FormBase* form = reinterpret_cast<FormBase*>(&formStandIn);

    EXPECT_EQ(std::u16string(slotOf<InvokeSlot>(self, 1)(self, form, &arguments)), u"\"done\"");
    ASSERT_EQ(method.calls.size(), 1u);
    EXPECT_EQ(method.calls[0].form, form);
    EXPECT_EQ(method.calls[0].arguments, (Texts{u"one", u""}));
    EXPECT_EQ(std::u16string(slotOf<NameSlot>(self, 2)(self)), u"echo");
}

// Slot 0 with bit 0 destroys and frees the method and returns its address.
TEST(BridgeAbi, ModuleMethodSlotZeroDestroys) {
    auto owned = std::make_unique<RecordingMethod>(u"gone");
    void* self = static_cast<ModuleMethod*>(owned.get());
    RecordingMethod* raw = owned.release();
    EXPECT_EQ(slotOf<DeletingDestructorSlot>(self, 0)(self, 1), static_cast<void*>(raw));
}

// The data an extension module reads and writes directly, in declaration order after the table.
struct RawModuleLayout {
    // Field order must match the data RuntimeModule holds after its table pointer. The
    // static_asserts check size and alignment, and the memcpy test checks the values.
    const void* table;
    const char16_t* author;
    const char16_t* version;
    const char16_t* name;
    ModuleMethod** methods;
    int32_t methodCount;
    int32_t methodCapacity;
    ScriptBridge* owner;
};

TEST(BridgeAbi, RuntimeModuleDataLayout) {
    // A member added to or reordered in RuntimeModule changes what extension modules read, so this
    // fails at compile time.
    static_assert(sizeof(RuntimeModule) == sizeof(RawModuleLayout));
    static_assert(alignof(RuntimeModule) == alignof(RawModuleLayout));

    // Methods b and a are added in that order, so the sorted table below shows that sorting
    // happens.
    TestModule module{u"kel.Layout", {{u"b", u""}, {u"a", u""}}};
    ASSERT_TRUE(module.init());
    // Any distinct address will do, since the owner is only compared, never called.
    auto* owner = reinterpret_cast<ScriptBridge*>(&module);  // any recognisable address
    module.setOwner(owner);

    RawModuleLayout raw;
    // The static_cast moves to the RuntimeModule base before the bytes are copied, so raw lines up
    // with the base's data.
    std::memcpy(&raw, static_cast<const void*>(static_cast<RuntimeModule*>(&module)), sizeof(raw));
    EXPECT_EQ(std::u16string(raw.author), u"tests");
    // TestModule passes no version, so 1.0.0 is what the base supplies.
    EXPECT_EQ(std::u16string(raw.version), u"1.0.0");
    EXPECT_EQ(std::u16string(raw.name), u"kel.Layout");
    // The count includes the "nothing" method that init adds.
    EXPECT_EQ(raw.methodCount, 3);
    EXPECT_GE(raw.methodCapacity, raw.methodCount);
    EXPECT_EQ(raw.owner, owner);
    // The table is sorted by UTF-16 code units for the host's binary search.
    EXPECT_EQ(std::u16string(raw.methods[0]->methodName()), u"a");
    EXPECT_EQ(std::u16string(raw.methods[1]->methodName()), u"b");
    EXPECT_EQ(std::u16string(raw.methods[2]->methodName()), u"nothing");
    module.release();
}

}  // namespace
}  // namespace keltarn

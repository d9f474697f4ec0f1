#include "win32/platform/debug_output.h"

#include <gtest/gtest.h>

#include <string>

namespace keltarn::win32 {
namespace {

// What reaches the debugger is checked by a debugger harness; here the sink only has to accept
// every kind of text without harm.
TEST(DebuggerOutput, AcceptsAnyText) {
    DebuggerOutput output;
    DebugSink& sink = output;
    sink.debugOutput(u"kel.Application.getpath 000000\n");
    sink.debugOutput(u"");
    sink.debugOutput(u"Caf\u00E9 \U0001F600 \u20AC");
    std::u16string withZero = u"before";
    withZero.push_back(u'\0');
    withZero += u"after";
    sink.debugOutput(withZero);
    sink.debugOutput(std::u16string(40000, u'x'));
    SUCCEED();
}

}  // namespace
}  // namespace keltarn::win32

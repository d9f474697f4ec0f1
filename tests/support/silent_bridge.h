#pragma once

// Platform services and a form for driving the bridge where nothing is to be recorded (benchmarks,
// fuzzing): boxes are answered OK at once, trace lines are dropped, the system is a fixed one.

#include <string>

#include "core/bridge/bridge_form.h"
#include "core/bridge/platform_services.h"

namespace keltarn::testing {

class SilentServices final : public MessageBoxService, public DebugSink, public SystemInfo {
public:
    int showMessageBox(std::u16string_view, std::u16string_view, uint16_t, void*) override { return 16; }
    void debugOutput(std::u16string_view) override {}
    std::u16string executablePath() const override { return u"C:\\Keltarn\\keltarn.scr"; }
    int32_t primaryScreenWidth() const override { return 1920; }
    int32_t primaryScreenHeight() const override { return 1080; }
    std::u16string specialFolderPath(int) const override { return u"C:\\Folder"; }
    std::u16string temporaryFolderPath() const override { return u"C:\\Temp\\"; }
};

class PlainForm final : public BridgeForm {
public:
    FormBase* operationTable() override { return nullptr; }
    std::u16string formName() const override { return u"main"; }
    bool isTransparent() const override { return false; }
    void setScriptVersion9() override {}
};

}  // namespace keltarn::testing

#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/bridge/abi.h"

namespace keltarn {

// One method of a runtime module. A binary interface: slot 0 is the deleting destructor, then
// `invoke` and `methodName`, in this order.
class ModuleMethod {
public:
    KELTARN_ABI_DELETING_DESTRUCTOR;
    // Runs the method for `form` (the requesting form's operation table) with the command's
    // argument texts. The returned text stays valid until the next `invoke` of this method.
    virtual const char16_t* invoke(FormBase* form, const ArgumentList* arguments) = 0;
    virtual const char16_t* methodName() = 0;

protected:
    ModuleMethod() = default;
    ~ModuleMethod() = default;
};

// Convenience base for methods written in C++ with this project's compiler: holds the name and the
// last result, and hands the arguments over as a vector.
template <class Derived>
class BasicModuleMethod : public AbiImplementation<Derived, ModuleMethod> {
public:
    const char16_t* invoke(FormBase* form, const ArgumentList* arguments) final {
        std::vector<std::u16string> texts;
        if (arguments) {
            texts.reserve(static_cast<size_t>(arguments->count > 0 ? arguments->count : 0));
            for (int32_t i = 0; i < arguments->count; ++i) texts.emplace_back(arguments->items[i]);
        }
        m_result = static_cast<Derived*>(this)->run(form, texts);
        return m_result.c_str();
    }
    const char16_t* methodName() final { return m_name.c_str(); }

protected:
    explicit BasicModuleMethod(std::u16string name) : m_name(std::move(name)) {}
    ~BasicModuleMethod() = default;

private:
    std::u16string m_name;
    std::u16string m_result;
};

}  // namespace keltarn

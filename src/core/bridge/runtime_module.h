#pragma once

// A runtime module: one class of the script API, such as kel.Application.Timer, with its table of
// methods. A binary interface shared with extension modules built by other compilers:
//
//   virtual table: [0] deleting destructor (flags)  [1] init  [2] release  [3] poll
//   data, after the table pointer, in this order:
//     const char16_t* author; const char16_t* version; const char16_t* name;
//     ModuleMethod** methods; int32_t methodCount; int32_t methodCapacity;
//     ScriptBridge* owner;
//
// The method table is an array kept sorted by method name (UTF-16 code units), so the host finds
// methods by binary search. The inline helpers below maintain it; they compile into the module
// that uses them, so every allocation is made and freed by the module's own runtime.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/bridge/abi.h"
#include "core/bridge/module_method.h"

namespace keltarn {

class RuntimeModule {
public:
    KELTARN_ABI_DELETING_DESTRUCTOR;
    // Creates the methods and fills the table; false refuses the module.
    virtual bool init() = 0;
    // Destroys the methods and empties the table.
    virtual void release() = 0;
    // Called every 40 ms from the command thread once start-up has finished.
    virtual void poll() = 0;

    const char16_t* author() const { return m_author; }
    const char16_t* version() const { return m_version; }
    // The full class path with the "kel." prefix; the registry key.
    const char16_t* name() const { return m_name; }
    ScriptBridge* owner() const { return m_owner; }
    void setOwner(ScriptBridge* owner) { m_owner = owner; }

    int32_t methodCount() const { return m_methodCount; }
    ModuleMethod* methodAt(int32_t index) const { return m_methods[index]; }

    // The method registered under exactly this name, or none.
    ModuleMethod* findMethod(std::u16string_view name) const {
        int32_t low = 0;
        int32_t high = m_methodCount;
        while (low < high) {
            const int32_t mid = low + (high - low) / 2;
            const int order = name.compare(m_methods[mid]->methodName());
            if (order == 0) return m_methods[mid];
            if (order < 0) high = mid;
            else low = mid + 1;
        }
        return nullptr;
    }

protected:
    RuntimeModule(const char16_t* name, const char16_t* author, const char16_t* version = u"1.0.0")
        : m_author(author), m_version(version), m_name(name) {}
    ~RuntimeModule() { std::free(m_methods); }
    RuntimeModule(const RuntimeModule&) = delete;
    RuntimeModule& operator=(const RuntimeModule&) = delete;

    // Inserts `method` under its name. A name already present keeps the earlier method and the
    // call returns false; the caller still owns `method` then.
    bool addMethod(ModuleMethod* method) {
        const std::u16string_view name = method->methodName();
        int32_t low = 0;
        int32_t high = m_methodCount;
        while (low < high) {
            const int32_t mid = low + (high - low) / 2;
            const int order = name.compare(m_methods[mid]->methodName());
            if (order == 0) return false;
            if (order < 0) high = mid;
            else low = mid + 1;
        }
        if (m_methodCount == m_methodCapacity) {
            const int32_t capacity = m_methodCapacity ? m_methodCapacity * 2 : 16;
            void* grown = std::realloc(m_methods, sizeof(ModuleMethod*) * static_cast<size_t>(capacity));
            if (!grown) return false;
            m_methods = static_cast<ModuleMethod**>(grown);
            m_methodCapacity = capacity;
        }
        for (int32_t i = m_methodCount; i > low; --i) m_methods[i] = m_methods[i - 1];
        m_methods[low] = method;
        ++m_methodCount;
        return true;
    }

    // Empties the table without destroying the methods (their owner does that).
    void clearMethods() { m_methodCount = 0; }

private:
    const char16_t* m_author;
    const char16_t* m_version;
    const char16_t* m_name;
    ModuleMethod** m_methods = nullptr;
    int32_t m_methodCount = 0;
    int32_t m_methodCapacity = 0;
    ScriptBridge* m_owner = nullptr;
};

}  // namespace keltarn

#pragma once

// Conventions shared by the binary interfaces that extension modules implement. Those modules may
// come from other Windows compilers, so the interfaces use only plain data (pointers, 32-bit
// integers, UTF-16 code units) and a virtual table laid out the same way by every compiler.

#include <cstdint>
#include <new>

namespace keltarn {

class FormBase;
class ScriptBridge;

// The argument texts of one command, in order. Valid for the duration of the call.
struct ArgumentList {
    const char16_t* const* items;
    int32_t count;
};

// Slot 0 of every interface: the deleting destructor as a compiler with a single destructor slot
// lays it out (bit 0 of `flags` asks for the memory to be freed as well). g++ would give a
// virtual destructor two slots, which would shift every later slot, so the interfaces declare
// this entry explicitly and keep their C++ destructors protected and non-virtual.
#define KELTARN_ABI_DELETING_DESTRUCTOR virtual void* deletingDestructor(unsigned int flags) = 0

// Implements slot 0 for a concrete class; `Derived` is the most-derived class (declare it final).
template <class Derived, class Interface>
class AbiImplementation : public Interface {
public:
    void* deletingDestructor(unsigned int flags) override {
        auto* self = static_cast<Derived*>(this);
        self->~Derived();
        if (flags & 1u) ::operator delete(static_cast<void*>(self));
        return self;
    }

protected:
    using Interface::Interface;
    // Destruction goes through slot 0 or the concrete type, never through this base.
    ~AbiImplementation() = default;
};

}  // namespace keltarn

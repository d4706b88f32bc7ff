// One owned slot of the module registry. The deleter is captured when a module
// registers itself, where its class is complete, so the registry deletes
// modules of every library without including any of their headers.
#pragma once

#include <cstddef>
#include <type_traits>

template <typename T> class ModuleSlot {
public:
    // Stores the pointer and nothing else: what the slot held before is neither
    // deleted nor looked at.
    template <typename U> void set(U* object) {
        static_assert(std::is_base_of_v<T, U>, "a slot holds its module type or one derived from it");
        pointer = object;
        destroy = [](T* p) { delete static_cast<U*>(p); };
    }
    void set(std::nullptr_t) {
        pointer = nullptr;
        destroy = nullptr;
    }
    T* get() const { return pointer; }

    // The slot is cleared only after the destructor has run, so the module
    // still finds itself while it goes, and later steps find null.
    void release() {
        T* object = pointer;
        void (*deleter)(T*) = destroy;
        if (object)
            deleter(object);
        pointer = nullptr;
        destroy = nullptr;
    }

private:
    T* pointer = nullptr;
    void (*destroy)(T*) = nullptr;
};

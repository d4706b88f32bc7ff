// Objects whose code may still be running further up the call stack (a
// creature that dies inside its own update, its team, a projectile or a weapon
// ended from a nested update) are unlinked at once and handed here; the frame
// loop frees them after the scene update, in the order they were handed over.
// Owns what it holds until flush().
#pragma once

#include <cstddef>
#include <vector>

class DeferredDeletion {
public:
    // Takes ownership; null is ignored, and an object already held is not
    // taken twice.
    template <class T> static void add(T* object) {
        if (object)
            push(object, &destroy<T>);
    }
    // Frees everything held, oldest first; objects handed over by those
    // destructors are freed in the same call.
    static void flush();
    static bool isPending(const void* object);
    static size_t pendingCount();

private:
    typedef void (*Deleter)(void*);
    struct Entry {
        void* object;
        Deleter deleter;
    };

    template <class T> static void destroy(void* object) { delete static_cast<T*>(object); }
    static void push(void* object, Deleter deleter);
    static std::vector<Entry>& entries();
};

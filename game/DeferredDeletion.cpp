/*
 * Pairs each object with a deleter that knows its type, in one function-local list: push appends
 * unless the object is already there, and flush works from the front until nothing is left.
 */
#include "game/DeferredDeletion.h"

#include <algorithm>

std::vector<DeferredDeletion::Entry>& DeferredDeletion::entries() {
    static std::vector<Entry> pending;
    return pending;
}

void DeferredDeletion::push(void* object, Deleter deleter) {
    if (!isPending(object))
        entries().push_back({object, deleter});
}

bool DeferredDeletion::isPending(const void* object) {
    const std::vector<Entry>& list = entries();
    return std::any_of(list.begin(), list.end(), [object](const Entry& e) { return e.object == object; });
}

size_t DeferredDeletion::pendingCount() {
    return entries().size();
}

void DeferredDeletion::flush() {
    std::vector<Entry>& list = entries();
    // A destructor may hand over more objects; they join the end of the list.
    while (!list.empty()) {
        // Copied out and erased before the deleter runs, because a destructor that pushes may
        // reallocate the vector.
        Entry next = list.front();
        list.erase(list.begin());
        next.deleter(next.object);
    }
}

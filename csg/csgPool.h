// Room for the faces or the vertices of one solid, taken from the heap in
// blocks and handed out one item at a time. A cut makes and destroys some
// thousands of faces and vertices; through the pool, the room a destroyed one
// leaves is what the next one made takes, and the heap is asked only when
// the solid grows. The pool owns its blocks, not the items: its owner
// destroys every item it made before the pool goes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <typename T> class csgPool {
public:
    csgPool() = default;
    csgPool(const csgPool&) = delete;
    csgPool& operator=(const csgPool&) = delete;

    template <typename... Args> T* make(Args&&... args) {
        if (!free)
            addBlock();
        Slot* slot = free;
        free = slot->next;
        return new (slot->room) T(std::forward<Args>(args)...);
    }
    // Runs the item's destructor and keeps its room for the next one made.
    void destroy(T* item) {
        item->~T();
        Slot* slot = reinterpret_cast<Slot*>(item);
        slot->next = free;
        free = slot;
    }

private:
    union Slot {
        Slot* next;
        alignas(T) unsigned char room[sizeof(T)];
    };
    // Blocks grow with the solid up to a size whose slack is small beside a
    // terrain piece, so a crater's pool stays small and a piece's few blocks.
    static constexpr size_t FIRST_BLOCK = 32;
    static constexpr size_t LARGEST_BLOCK = 256;

    void addBlock() {
        const size_t count = std::min(LARGEST_BLOCK, FIRST_BLOCK << std::min<size_t>(blocks.size(), 3));
        blocks.emplace_back(new Slot[count]);
        Slot* block = blocks.back().get();
        for (size_t i = count; i-- > 0;) {
            block[i].next = free;
            free = &block[i];
        }
    }

    std::vector<std::unique_ptr<Slot[]>> blocks;
    Slot* free = nullptr;
};

// A list of plain values (pointers, numbers, vectors) that keeps its first
// few items inside itself: a vertex's faces and neighbours are a handful, and
// a cut makes, grows and shades thousands of vertices, so keeping their lists
// off the heap keeps a cut from churning the allocator. Order is kept as a
// vector keeps it (items are appended, and an item taken out closes the gap),
// since sums over a vertex's faces are taken in that order. A list of
// pointers only borrows what they point to. Not copyable: its owners are not.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T, unsigned INSIDE> class csgSmallList {
    static_assert(std::is_trivially_copyable<T>::value, "items are moved as bytes");

public:
    csgSmallList() = default;
    // count items, each a copy of value.
    csgSmallList(size_t count, const T& value) {
        reserve(count);
        std::fill(items, items + count, value);
        this->count = static_cast<std::uint32_t>(count);
    }
    csgSmallList(const csgSmallList&) = delete;
    csgSmallList& operator=(const csgSmallList&) = delete;
    ~csgSmallList() { freeOutside(); }

    const T* begin() const { return items; }
    const T* end() const { return items + count; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    size_t capacity() const { return room; }
    const T& operator[](size_t i) const { return items[i]; }
    T& operator[](size_t i) { return items[i]; }
    const T& back() const { return items[count - 1]; }

    void push_back(const T& item) {
        if (count == room)
            moveTo(2 * static_cast<size_t>(room));
        items[count++] = item;
    }
    // Takes out the item at index i; those after it move up by one.
    void eraseAt(size_t i) {
        std::memmove(items + i, items + i + 1, (count - i - 1) * sizeof(T));
        --count;
    }
    void pop_back() { --count; }
    void clear() { count = 0; }
    void reserve(size_t wanted) {
        if (wanted > room)
            moveTo(wanted);
    }
    // Gives back heap room beyond what the items need, or all of it when
    // they fit inside again.
    void shrinkToFit() {
        if (room > INSIDE && count < room)
            moveTo(count);
    }

private:
    void moveTo(size_t newRoom) {
        T* target = newRoom <= INSIDE ? inside : new T[newRoom];
        if (target == items)
            return;
        std::copy(items, items + count, target);
        freeOutside();
        items = target;
        room = static_cast<std::uint32_t>(newRoom <= INSIDE ? INSIDE : newRoom);
    }
    void freeOutside() {
        if (items != inside)
            delete[] items;
    }

    T* items = inside;
    std::uint32_t count = 0;
    std::uint32_t room = INSIDE;
    T inside[INSIDE];
};

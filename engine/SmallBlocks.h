#pragma once
// Per-thread caches of freed small blocks, for the engine's containers: replies bring them by
// the thousand and free them together at the frame's end, which the general heap handles
// slowly once they no longer fit its own small caches.
#include <cstddef>
#include <new>

namespace eng {

// Blocks up to this size are cached, in classes of 16 bytes; larger ones go to the heap.
constexpr std::size_t kSmallBlockMax = 1024;

void* takeSmallBlock(std::size_t bytes);
// bytes as given to takeSmallBlock.
void giveSmallBlock(void* p, std::size_t bytes) noexcept;

template <class T>
struct SmallBlockAllocator {
    using value_type = T;
    SmallBlockAllocator() = default;
    template <class U>
    SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(takeSmallBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { giveSmallBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SmallBlockAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const SmallBlockAllocator<U>&) const noexcept { return false; }
};

}  // namespace eng

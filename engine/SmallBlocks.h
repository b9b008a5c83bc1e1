#pragma once
// Per-thread caches of freed small blocks, for the engine's containers: replies bring them by
// the thousand and free them together at the frame's end, which the general heap handles
// slowly once they no longer fit its own small caches.
#include <cstddef>
#include <new>

namespace eng {

// Blocks up to this size are cached, in classes of 16 bytes; larger ones go to the heap.
constexpr std::size_t kSmallBlockMax = 1024;

namespace smallblocks {

// Off under AddressSanitizer, so that it still sees every use after free.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOn = false;
#else
constexpr bool kOn = true;
#endif
#else
constexpr bool kOn = true;
#endif

constexpr std::size_t kClasses = kSmallBlockMax / 16;
// Engine strings keep lists of their own: a reply's leaves may be made long after the
// containers beside them, and blocks handed out in another order than they came back
// would scatter each list across memory (every later block a cache miss).
enum Kind : std::size_t { kContainers, kStrings, kKinds };
// What one thread keeps at most: the containers of a 1 MiB reply, the largest the client takes.
constexpr std::size_t kMaxCachedBytes = std::size_t{16} << 20;

struct Block {
    Block* next;
};
// Blocks are taken in the order they were freed, so a reply's containers are laid out as
// the previous reply's were.
struct List {
    Block* head;
    Block* tail;
};
// Trivially destructible, so a block freed while the thread ends still finds it; the blocks
// themselves go back to the heap when the thread ends, and later ones straight there.
struct Cache {
    List lists[kKinds][kClasses];
    std::size_t bytes;
    bool flushOnExit;
    bool closed;
};
inline thread_local Cache t_cache{};

// The heap's side: a new block of the class, or a block the cache does not keep.
void* newBlock(std::size_t bytes);
void deleteBlock(void* p) noexcept;
// Has the thread's cached blocks go back to the heap when it ends; false once it has ended.
bool flushOnThreadExit() noexcept;

inline std::size_t classOf(std::size_t bytes) { return (bytes + 15) / 16; }

}  // namespace smallblocks

inline void* takeSmallBlock(std::size_t bytes, smallblocks::Kind kind = smallblocks::kContainers) {
    using namespace smallblocks;
    if (kOn && bytes != 0 && bytes <= kSmallBlockMax) {
        Cache& c = t_cache;
        const std::size_t k = classOf(bytes);
        List& l = c.lists[kind][k - 1];
        if (Block* b = l.head) {
            l.head = b->next;
            if (!l.head) l.tail = nullptr;
            c.bytes -= k * 16;
            return b;
        }
    }
    return newBlock(bytes);
}

// bytes and kind as given to takeSmallBlock.
inline void giveSmallBlock(void* p, std::size_t bytes, smallblocks::Kind kind = smallblocks::kContainers) noexcept {
    using namespace smallblocks;
    Cache& c = t_cache;
    const std::size_t k = classOf(bytes);
    if (!kOn || !p || bytes == 0 || bytes > kSmallBlockMax || c.bytes + k * 16 > kMaxCachedBytes ||
        (!c.flushOnExit && !flushOnThreadExit())) {
        deleteBlock(p);
        return;
    }
    auto* b = static_cast<Block*>(p);
    b->next = nullptr;
    List& l = c.lists[kind][k - 1];
    if (l.tail) l.tail->next = b;
    else l.head = b;
    l.tail = b;
    c.bytes += k * 16;
}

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

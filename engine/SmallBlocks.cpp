#include "SmallBlocks.h"

namespace eng {

namespace {

// Off under AddressSanitizer, so that it still sees every use after free.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCache = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCache = false;
#else
constexpr bool kCache = true;
#endif
#else
constexpr bool kCache = true;
#endif

constexpr std::size_t kClasses = kSmallBlockMax / 16;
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
    List lists[kClasses];
    std::size_t bytes;
    bool flushOnExit;
    bool closed;
};
thread_local Cache t_cache{};

struct FlushOnExit {
    ~FlushOnExit() {
        Cache& c = t_cache;
        c.closed = true;
        for (List& l : c.lists)
            while (Block* b = l.head) {
                l.head = b->next;
                ::operator delete(b);
            }
        c.bytes = 0;
    }
};

inline std::size_t classOf(std::size_t bytes) { return (bytes + 15) / 16; }

}  // namespace

void* takeSmallBlock(std::size_t bytes) {
    if (!kCache || bytes == 0 || bytes > kSmallBlockMax) return ::operator new(bytes);
    Cache& c = t_cache;
    const std::size_t k = classOf(bytes);
    List& l = c.lists[k - 1];
    if (Block* b = l.head) {
        l.head = b->next;
        if (!l.head) l.tail = nullptr;
        c.bytes -= k * 16;
        return b;
    }
    if (!c.flushOnExit && !c.closed) {
        c.flushOnExit = true;
        static thread_local FlushOnExit flush;
        (void)flush;
    }
    // The whole class, so the block can serve any size of it later.
    return ::operator new(k * 16);
}

void giveSmallBlock(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    Cache& c = t_cache;
    const std::size_t k = classOf(bytes);
    if (!kCache || bytes == 0 || bytes > kSmallBlockMax || c.closed || c.bytes + k * 16 > kMaxCachedBytes) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<Block*>(p);
    b->next = nullptr;
    List& l = c.lists[k - 1];
    if (l.tail) l.tail->next = b;
    else l.head = b;
    l.tail = b;
    c.bytes += k * 16;
}

}  // namespace eng

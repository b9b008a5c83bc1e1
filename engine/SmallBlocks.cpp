#include "SmallBlocks.h"

namespace eng::smallblocks {

namespace {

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

}  // namespace

void* newBlock(std::size_t bytes) {
    if (!kOn || bytes == 0 || bytes > kSmallBlockMax) return ::operator new(bytes);
    Cache& c = t_cache;
    if (!c.flushOnExit && !c.closed) {
        c.flushOnExit = true;
        static thread_local FlushOnExit flush;
        (void)flush;
    }
    // The whole class, so the block can serve any size of it later.
    return ::operator new(classOf(bytes) * 16);
}

void deleteBlock(void* p) noexcept { ::operator delete(p); }

}  // namespace eng::smallblocks

#include "SmallBlocks.h"

namespace eng::smallblocks {

namespace {

struct FlushOnExit {
    ~FlushOnExit() {
        Cache& c = t_cache;
        // Later blocks go straight to the heap: giveSmallBlock asks again and is refused.
        c.closed = true;
        c.flushOnExit = false;
        for (auto& kind : c.lists)
            for (List& l : kind) {
                while (Block* b = l.head) {
                    l.head = b->next;
                    ::operator delete(b);
                }
                l.tail = nullptr;
            }
        c.bytes = 0;
    }
};

}  // namespace

bool flushOnThreadExit() noexcept {
    Cache& c = t_cache;
    if (c.closed) return false;
    if (!c.flushOnExit) {
        c.flushOnExit = true;
        static thread_local FlushOnExit flush;
        (void)flush;
    }
    return true;
}

void* newBlock(std::size_t bytes) {
    if (!kOn || bytes == 0 || bytes > kSmallBlockMax) return ::operator new(bytes);
    // The whole class, so the block can serve any size of it later.
    return ::operator new(classOf(bytes) * 16);
}

void deleteBlock(void* p) noexcept { ::operator delete(p); }

}  // namespace eng::smallblocks

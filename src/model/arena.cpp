#include "model/arena.h"

#include "model/scratch.h"
#include "platform/memory.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Blocks start small, so that a short script costs little, and then come in
// one standard size.
constexpr std::size_t kFirstBlock = 16 * 1024;
constexpr std::size_t kStandardBlock = 1024 * 1024;
// While blocks are recycled, at most this many are kept.
constexpr std::size_t kMostKept = 256;

// Standard blocks come straight from the system and go straight back to it:
// from the general heap they would stay in the allocator of whichever thread
// made them, and a process that parses often would keep growing. While a
// reparse frees the old operators and makes new ones, the blocks of finished
// arenas are kept here for new arenas: the system hands out large blocks as
// fresh pages, and faulting in a hundred megabytes again on every reparse of a
// large script costs more than the parse itself.
class BlockCache {
  public:
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_users;
    }
    // The last user lets the kept blocks go, so that nothing is held between parses.
    void Close() noexcept {
        std::vector<void *> blocks;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (--m_users > 0) return;
            blocks.swap(m_blocks);
        }
        for (void *block : blocks)
            FreeSystemBlock(block, kStandardBlock);
    }
    void *Take() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_blocks.empty()) {
                void *block = m_blocks.back();
                m_blocks.pop_back();
                return block;
            }
        }
        return AllocateSystemBlock(kStandardBlock);
    }
    void Give(void *block) noexcept {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_users > 0 && m_blocks.size() < kMostKept) {
                m_blocks.push_back(block);
                return;
            }
        }
        FreeSystemBlock(block, kStandardBlock);
    }

  private:
    std::mutex m_mutex;
    std::vector<void *> m_blocks;
    int m_users = 0;
};

BlockCache &Cache() {
    static auto *cache = new BlockCache; // never destroyed: arenas may outlive static objects
    return *cache;
}

} // namespace

namespace {
thread_local TQVXArena *t_currentArena = nullptr;
} // namespace

TQVXArena *CurrentArena() noexcept { return t_currentArena; }

TQVXArenaScope::TQVXArenaScope(TQVXArena *arena) noexcept : m_previous(t_currentArena) { t_currentArena = arena; }

TQVXArenaScope::~TQVXArenaScope() { t_currentArena = m_previous; }

TQVXBlockRecycling::TQVXBlockRecycling() { Cache().Open(); }

TQVXBlockRecycling::~TQVXBlockRecycling() { Cache().Close(); }

TQVXArena::~TQVXArena() {
    while (m_last) {
        Block *previous = m_last->Previous;
        if (m_last->Size == kStandardBlock) {
            Cache().Give(m_last);
        } else {
            if (m_last->Size > kStandardBlock) NoteLargeBufferFreed(); // a block for one huge string
            ::operator delete(static_cast<void *>(m_last));
        }
        m_last = previous;
    }
}

// Inline: it is the whole of a parse's allocation, and a call would cost as
// much as the bump itself.
inline void *TQVXArena::Bump(std::size_t bytes, std::size_t alignment) {
    auto at = reinterpret_cast<std::uintptr_t>(m_next);
    at = (at + alignment - 1) & ~static_cast<std::uintptr_t>(alignment - 1);
    if (!m_next || at + bytes > reinterpret_cast<std::uintptr_t>(m_end)) {
        Grow(bytes + alignment);
        at = reinterpret_cast<std::uintptr_t>(m_next);
        at = (at + alignment - 1) & ~static_cast<std::uintptr_t>(alignment - 1);
    }
    m_next = reinterpret_cast<unsigned char *>(at + bytes);
    return reinterpret_cast<void *>(at);
}

void *TQVXArena::do_allocate(std::size_t bytes, std::size_t alignment) {
    // Within its scope an arena is this thread's alone (see TQVXArenaScope),
    // and a parse makes a million allocations: no lock there.
    if (t_currentArena == this) return Bump(bytes, alignment);
    while (m_busy.test_and_set(std::memory_order_acquire)) {
    }
    struct Unlock {
        std::atomic_flag &Flag;
        ~Unlock() { Flag.clear(std::memory_order_release); }
    } unlock{m_busy};
    return Bump(bytes, alignment);
}

void TQVXArena::Grow(std::size_t atLeast) {
    m_blockSize = m_blockSize == 0 ? kFirstBlock : std::min(m_blockSize * 4, kStandardBlock);
    const std::size_t header =
        (sizeof(Block) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    const std::size_t size = std::max(m_blockSize, header + atLeast);
    auto *block = static_cast<Block *>(size == kStandardBlock ? Cache().Take() : ::operator new(size));
    block->Previous = m_last;
    block->Size = size;
    m_last = block;
    m_next = reinterpret_cast<unsigned char *>(block) + header;
    m_end = reinterpret_cast<unsigned char *>(block) + size;
}

namespace {
std::atomic<bool> g_largeBufferFreed{false};
} // namespace

void NoteLargeBufferFreed() noexcept { g_largeBufferFreed.store(true, std::memory_order_relaxed); }

void GiveBackFreedMemory() noexcept {
    if (!g_largeBufferFreed.exchange(false, std::memory_order_relaxed)) return;
    ReturnFreeHeapToSystem();
}

#pragma once
// Memory shared by the operators of one parse.

#include <atomic>
#include <cstddef>
#include <memory_resource>
#include <utility>

// Large blocks handed out in order and freed together once the last operator
// that uses them is gone. A parse makes hundreds of thousands of small strings
// and vectors; taken from one arena they lie in parse order, and freeing them
// is one step instead of one call each. Threads may share an arena (writing
// back the halves of a script side by side updates operators' texts).
class TQVXArena final : public std::pmr::memory_resource {
  public:
    TQVXArena() = default;
    TQVXArena(const TQVXArena &) = delete;
    TQVXArena &operator=(const TQVXArena &) = delete;

    void AddRef() noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

  private:
    struct Block {
        Block *Previous;
        std::size_t Size;
    };

    ~TQVXArena() override;
    void *do_allocate(std::size_t bytes, std::size_t alignment) override;
    // Single frees are dropped: the memory returns with the whole arena.
    void do_deallocate(void *, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }
    void *Bump(std::size_t bytes, std::size_t alignment);
    void Grow(std::size_t atLeast);

    Block *m_last = nullptr;
    unsigned char *m_next = nullptr;
    unsigned char *m_end = nullptr;
    std::size_t m_blockSize = 0;
    std::atomic<long> m_refs{0};
    // Allocations are a few instructions long and rarely meet, so a spin lock.
    std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
};

// A counted reference to an arena; empty means the general heap.
class TQVXArenaRef {
  public:
    TQVXArenaRef() = default;
    explicit TQVXArenaRef(TQVXArena *arena) noexcept : m_arena(arena) {
        if (m_arena) m_arena->AddRef();
    }
    TQVXArenaRef(const TQVXArenaRef &other) noexcept : TQVXArenaRef(other.m_arena) {}
    TQVXArenaRef(TQVXArenaRef &&other) noexcept : m_arena(std::exchange(other.m_arena, nullptr)) {}
    TQVXArenaRef &operator=(TQVXArenaRef other) noexcept {
        std::swap(m_arena, other.m_arena);
        return *this;
    }
    ~TQVXArenaRef() {
        if (m_arena) m_arena->Release();
    }

    TQVXArena *get() const noexcept { return m_arena; }
    explicit operator bool() const noexcept { return m_arena != nullptr; }
    // Where the strings and vectors of an operator with this arena live.
    std::pmr::memory_resource *Resource() const noexcept {
        return m_arena ? static_cast<std::pmr::memory_resource *>(m_arena) : std::pmr::get_default_resource();
    }

  private:
    TQVXArena *m_arena = nullptr;
};

// The arena that operators created on this thread take their memory from, or
// none for the general heap. Set for the length of a parse; while the scope
// lasts, no other thread may use the arena.
TQVXArena *CurrentArena() noexcept;

class TQVXArenaScope {
  public:
    explicit TQVXArenaScope(TQVXArena *arena) noexcept;
    ~TQVXArenaScope();
    TQVXArenaScope(const TQVXArenaScope &) = delete;
    TQVXArenaScope &operator=(const TQVXArenaScope &) = delete;

  private:
    TQVXArena *m_previous;
};

// While one exists, the memory of arenas that end is kept for new arenas
// instead of going back to the system; a reparse holds one while it frees the
// old operators and makes the new ones.
class TQVXBlockRecycling {
  public:
    TQVXBlockRecycling();
    ~TQVXBlockRecycling();
    TQVXBlockRecycling(const TQVXBlockRecycling &) = delete;
    TQVXBlockRecycling &operator=(const TQVXBlockRecycling &) = delete;
};

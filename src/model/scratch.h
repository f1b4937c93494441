#pragma once
// Reusable working buffers for the parser and the matcher.

#include <memory>
#include <vector>

// Hands out buffers of type T that keep their capacity between uses. Parsing a
// large script would otherwise allocate and free a few short-lived vectors per
// line, and those holes scatter the long-lived operators over the heap. Uses
// may nest (a compound line parses its parts), so each depth has its own buffer.
// Buffers larger than this many entries are given back after use: a single
// odd line (thousands of arguments) must not hold its memory for good, while
// the buffers of ordinary lines never reach it.
inline constexpr std::size_t kMostKeptEntries = 4096;

// Remembers that a large buffer was freed, for GiveBackFreedMemory.
void NoteLargeBufferFreed() noexcept;
// The C library keeps freed memory for later use; after large buffers were
// freed this asks it to hand what it can back to the system.
void GiveBackFreedMemory() noexcept;

template <typename U> void TrimScratch(std::vector<U> &buffer) {
    if (buffer.capacity() <= kMostKeptEntries) return;
    std::vector<U>().swap(buffer);
    NoteLargeBufferFreed();
}

// Keeps a buffer that scales with a whole document while the next document is
// about as large, and gives the memory back when it is much smaller.
template <typename U> void FitScratch(std::vector<U> &buffer) {
    if (buffer.capacity() <= kMostKeptEntries || buffer.capacity() / 4 <= buffer.size()) return;
    buffer.shrink_to_fit();
    NoteLargeBufferFreed();
}

template <typename T> class TQVXScratch {
  public:
    TQVXScratch() : m_buffer(Acquire()) {}
    ~TQVXScratch() {
        TrimScratch(*m_buffer);
        --Depth();
    }
    TQVXScratch(const TQVXScratch &) = delete;
    TQVXScratch &operator=(const TQVXScratch &) = delete;

    T &operator*() { return *m_buffer; }
    T *operator->() { return m_buffer; }

  private:
    static std::size_t &Depth() {
        thread_local std::size_t depth = 0;
        return depth;
    }
    static T *Acquire() {
        thread_local std::vector<std::unique_ptr<T>> buffers;
        std::size_t &depth = Depth();
        if (depth == buffers.size()) buffers.push_back(std::make_unique<T>());
        T *buffer = buffers[depth++].get();
        buffer->clear();
        return buffer;
    }

    T *m_buffer;
};

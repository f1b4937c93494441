#pragma once
// Reusable working buffers for the parser and the matcher.

#include <memory>
#include <vector>

// Hands out buffers of type T that keep their capacity between uses. Parsing a
// large script would otherwise allocate and free a few short-lived vectors per
// line, and those holes scatter the long-lived operators over the heap. Uses
// may nest (a compound line parses its parts), so each depth has its own buffer.
template <typename T>
class TQVXScratch {
public:
    TQVXScratch() : m_buffer(Acquire()) {}
    ~TQVXScratch() { --Depth(); }
    TQVXScratch(const TQVXScratch&) = delete;
    TQVXScratch& operator=(const TQVXScratch&) = delete;

    T& operator*() { return *m_buffer; }
    T* operator->() { return m_buffer; }

private:
    static std::size_t& Depth() {
        thread_local std::size_t depth = 0;
        return depth;
    }
    static T* Acquire() {
        thread_local std::vector<std::unique_ptr<T>> buffers;
        std::size_t& depth = Depth();
        if (depth == buffers.size()) buffers.push_back(std::make_unique<T>());
        T* buffer = buffers[depth++].get();
        buffer->clear();
        return buffer;
    }

    T* m_buffer;
};

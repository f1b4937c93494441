#pragma once
// Helpers of the parser, the generator and the row rendering for walking the
// operators of a large document: prefetching and working in two halves.

#include "model/operator.h"

#include <cstddef>
#include <future>
#include <system_error>
#include <thread>

// Walking a large document touches memory last used long ago; asking for an
// operator a few steps ahead lets its cache lines arrive meanwhile. Freeing
// reads all of it, the other walks its first fields.
inline constexpr std::size_t kPrefetchAhead = 8;
inline void PrefetchOperator(const TQVXOperator *op, std::size_t bytes = sizeof(TQVXOperator)) {
#if defined(__GNUC__) || defined(__clang__)
    const char *at = reinterpret_cast<const char *>(op);
    for (std::size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(at + offset);
#else
    (void)op;
    (void)bytes;
#endif
}

// Runs work(begin, end) over [0, count): in two halves on two threads when the
// range is large and the machine has a second core, otherwise in one piece.
// Every piece writes only its own slots, so the halves need no locking.
template <typename Work> void InHalves(std::size_t count, std::size_t threshold, Work work) {
    static const bool severalCores = std::thread::hardware_concurrency() > 1;
    if (count < threshold || count < 2 || !severalCores) {
        work(std::size_t{0}, count);
        return;
    }
    const std::size_t mid = count / 2;
    std::future<void> second;
    try {
        second = std::async(std::launch::async, [&] { work(mid, count); });
    } catch (const std::system_error &) { // no thread to be had: one piece after all
        work(std::size_t{0}, count);
        return;
    }
    work(std::size_t{0}, mid);
    second.get();
}

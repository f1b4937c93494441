/*
 * Takes whole blocks straight from the system's page allocator and gives them back, and asks glibc
 * to release free heap pages; elsewhere that last call does nothing.
 */
#include "platform/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <new>

#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#endif

void *AllocateSystemBlock(std::size_t size) {
#ifdef _WIN32
    void *block = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block) throw std::bad_alloc();
#else
    void *block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
#endif
    return block;
}

void FreeSystemBlock(void *block, std::size_t size) noexcept {
#ifdef _WIN32
    (void)size;
    // MEM_RELEASE needs size 0 and frees the whole reservation, so only munmap uses size.
    VirtualFree(block, 0, MEM_RELEASE);
#else
    munmap(block, size);
#endif
}

void ReturnFreeHeapToSystem() noexcept {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

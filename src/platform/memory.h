#pragma once
// Memory in whole pages straight from the system, for allocators that manage
// large blocks themselves.

#include <cstddef>

// A block of size bytes from the system's page allocator;
// throws std::bad_alloc when the system has none.
void *AllocateSystemBlock(std::size_t size);
// Returns a block of AllocateSystemBlock to the system; size is the one it was
// allocated with.
void FreeSystemBlock(void *block, std::size_t size) noexcept;
// Hands the heap's free pages back to the system where the C library keeps
// them otherwise, after a large document's buffers were freed.
void ReturnFreeHeapToSystem() noexcept;

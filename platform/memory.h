#pragma once

#include <cstddef>

// Memory for big buffers such as whole scans.
namespace platform {

// The size and alignment of the large pages big blocks are made of.
inline constexpr size_t kLargePageBytes = size_t{2} << 20;

// A block of at least `size` bytes aligned to kLargePageBytes, backed by large
// pages where the system gives them (Linux): its first touch then faults once
// per large page instead of once per small one. What the size has beyond its
// last whole large page keeps small pages: the memory used is not rounded up.
// Null when no memory is left. Only FreeLargeBlock and ResizeLargeBlock take
// it: on Linux it is a block of the C heap, on Windows it is not.
void* AllocateLargeBlock(size_t size);

// Frees a block of AllocateLargeBlock, or any block of the C heap (one may
// happen to be aligned like a large block).
void FreeLargeBlock(void* block);

// std::realloc for a block of AllocateLargeBlock or of the C heap: the result
// is a block of the C heap that std::free takes. Null, the block untouched,
// when no memory is left.
void* ResizeLargeBlock(void* block, size_t size);

// The bytes usable in a block of AllocateLargeBlock or of the C heap: at
// least the size it was asked with.
size_t HeapBlockSize(const void* block);

}  // namespace platform

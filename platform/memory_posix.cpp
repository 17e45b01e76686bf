#include "platform/memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

void* AllocateLargeBlock(size_t size) {
  if (size > SIZE_MAX - kLargePageBytes) {
    return nullptr;
  }
  // aligned_alloc wants a whole number of alignments.
  const size_t pages = size > 0 ? (size + kLargePageBytes - 1) / kLargePageBytes : 1;
  void* block = std::aligned_alloc(kLargePageBytes, pages * kLargePageBytes);
  if (block != nullptr) {
    // Only advice: where the kernel refuses, the block keeps small pages.
    // The large page the size ends in keeps small ones, so the block costs
    // its size and not the size rounded up to large pages.
    const size_t whole = size / kLargePageBytes * kLargePageBytes;
    auto* bytes = static_cast<uint8_t*>(block);
    if (whole > 0) madvise(bytes, whole, MADV_HUGEPAGE);
    if (whole < pages * kLargePageBytes) {
      madvise(bytes + whole, pages * kLargePageBytes - whole, MADV_NOHUGEPAGE);
    }
  }
  return block;
}

void FreeLargeBlock(void* block) { std::free(block); }

void* ResizeLargeBlock(void* block, size_t size) { return std::realloc(block, size); }

size_t HeapBlockSize(const void* block) {
  return malloc_usable_size(const_cast<void*>(block));
}

}  // namespace platform

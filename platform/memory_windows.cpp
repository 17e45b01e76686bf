#include "platform/memory.h"

#include <malloc.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// An ordinary user gets no large pages on Windows: a large block is an
// aligned region of VirtualAlloc, which the C heap's functions cannot take.
namespace platform {
namespace {

// The committed bytes of a region VirtualAlloc made at `block`, or 0 when
// `block` starts no such region: a block of the C heap never does, its
// heap's bookkeeping comes before it.
size_t RegionBytes(const void* block) {
  MEMORY_BASIC_INFORMATION info;
  if (block == nullptr || ::VirtualQuery(block, &info, sizeof info) != sizeof info ||
      info.AllocationBase != block || info.State != MEM_COMMIT) {
    return 0;
  }
  return info.RegionSize;
}

}  // namespace

void* AllocateLargeBlock(size_t size) {
  // Room for the rounding and for the alignment.
  if (size > SIZE_MAX - 2 * kLargePageBytes) {
    return nullptr;
  }
  // Whole large pages, as on Linux, so that a block can grow a little in
  // place. Pages never touched take no memory.
  const size_t bytes = (size > 0 ? (size + kLargePageBytes - 1) / kLargePageBytes : 1) * kLargePageBytes;
  // VirtualAlloc aligns to 64 KiB: reserve room for the alignment, give it
  // back and take its aligned part. Another thread may take that address in
  // between; then try again.
  for (int attempt = 0; attempt < 16; ++attempt) {
    void* room = ::VirtualAlloc(nullptr, bytes + kLargePageBytes, MEM_RESERVE, PAGE_NOACCESS);
    if (room == nullptr) {
      return nullptr;
    }
    const uintptr_t aligned =
        (reinterpret_cast<uintptr_t>(room) + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
    ::VirtualFree(room, 0, MEM_RELEASE);
    void* block =
        ::VirtualAlloc(reinterpret_cast<void*>(aligned), bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block != nullptr || ::GetLastError() != ERROR_INVALID_ADDRESS) {
      return block;
    }
  }
  return nullptr;
}

void FreeLargeBlock(void* block) {
  if (RegionBytes(block) > 0) {
    ::VirtualFree(block, 0, MEM_RELEASE);
  } else {
    std::free(block);
  }
}

void* ResizeLargeBlock(void* block, size_t size) {
  const size_t region = RegionBytes(block);
  if (region == 0) {
    return std::realloc(block, size);
  }
  void* copy = std::malloc(size > 0 ? size : 1);
  if (copy != nullptr) {
    std::memcpy(copy, block, std::min(size, region));
    ::VirtualFree(block, 0, MEM_RELEASE);
  }
  return copy;
}

size_t HeapBlockSize(const void* block) {
  if (block == nullptr) {
    return 0;
  }
  const size_t region = RegionBytes(block);
  return region > 0 ? region : _msize(const_cast<void*>(block));
}

}  // namespace platform

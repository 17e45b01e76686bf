#include "imaging/detail/buffer_heap.h"

#include <cstdint>
#include <cstdlib>

namespace imaging_detail {

namespace {
size_t g_limit = SIZE_MAX;
}  // namespace

uint8_t* AllocateBuffer(size_t size) {
  if (size > g_limit) {
    return nullptr;
  }
  return static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
}

uint8_t* ResizeBuffer(uint8_t* buffer, size_t size) {
  if (size > g_limit) {
    return nullptr;
  }
  return static_cast<uint8_t*>(std::realloc(buffer, size > 0 ? size : 1));
}

void ReleaseBuffer(uint8_t* buffer) { std::free(buffer); }

void SetBufferLimit(size_t bytes) { g_limit = bytes; }

}  // namespace imaging_detail

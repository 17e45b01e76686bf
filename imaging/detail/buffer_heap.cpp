#include "imaging/detail/buffer_heap.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/memory.h"

namespace imaging_detail {

namespace {

size_t g_limit = SIZE_MAX;

struct CachedBuffer {
  uint8_t* buffer;
  size_t bytes;       // usable bytes
  uint64_t released;  // the big-request count at its release
};

// Released big buffers, oldest first.
struct BufferCache {
  std::mutex mutex;
  CachedBuffer entries[kBufferCacheEntries];
  size_t count = 0;
  size_t bytes = 0;
  uint64_t requests = 0;  // big requests so far

  uint8_t* Remove(size_t index) {
    uint8_t* buffer = entries[index].buffer;
    bytes -= entries[index].bytes;
    for (size_t i = index + 1; i < count; ++i) entries[i - 1] = entries[i];
    --count;
    return buffer;
  }

  void Drop(size_t index) { platform::FreeLargeBlock(Remove(index)); }

  void DropAged() {
    for (size_t i = count; i-- > 0;) {
      if (requests - entries[i].released > kBufferCacheAge) Drop(i);
    }
  }
};

// Never destroyed, so that it outlives every image released while the
// program ends. A static cache would not: its mutex has a destructor on some
// systems (Windows).
BufferCache& Cache() {
  static BufferCache* const cache = new BufferCache;
  return *cache;
}

bool IsLargeBlock(const uint8_t* buffer) {
  return reinterpret_cast<uintptr_t>(buffer) % platform::kLargePageBytes == 0;
}

// A buffer of `bytes` serves a request of `size` when it wastes little: the
// rounding to large pages and a quarter of the request.
bool Fits(size_t bytes, size_t size) {
  return bytes >= size && bytes - size <= size / 4 + 2 * platform::kLargePageBytes;
}

uint8_t* TakeCached(size_t size) {
  BufferCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  ++cache.requests;
  size_t best = cache.count;
  for (size_t i = 0; i < cache.count; ++i) {
    if (Fits(cache.entries[i].bytes, size) &&
        (best == cache.count || cache.entries[i].bytes < cache.entries[best].bytes)) {
      best = i;
    }
  }
  uint8_t* buffer = best < cache.count ? cache.Remove(best) : nullptr;
  cache.DropAged();
  return buffer;
}

uint8_t* AllocateBig(size_t size) {
  if (uint8_t* reused = TakeCached(size)) {
    return reused;
  }
  auto* buffer = static_cast<uint8_t*>(platform::AllocateLargeBlock(size));
  if (buffer == nullptr && CachedBufferBytes() > 0) {
    // Cached buffers may be what the system is short of.
    ReleaseCachedBuffers();
    buffer = static_cast<uint8_t*>(platform::AllocateLargeBlock(size));
  }
  return buffer;
}

// Keeps a released big buffer; false when it is not one to keep.
bool Keep(uint8_t* buffer) {
  if (!IsLargeBlock(buffer)) {
    return false;
  }
  const size_t bytes = platform::HeapBlockSize(buffer);
  if (bytes < kBigBufferBytes || bytes > kBufferCacheBytes) {
    return false;
  }
  BufferCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.DropAged();
  while (cache.count == kBufferCacheEntries || cache.bytes + bytes > kBufferCacheBytes) {
    cache.Drop(0);
  }
  cache.entries[cache.count++] = {buffer, bytes, cache.requests};
  cache.bytes += bytes;
  return true;
}

}  // namespace

uint8_t* AllocateBuffer(size_t size) {
  if (size > g_limit) {
    return nullptr;
  }
  if (size >= kBigBufferBytes) {
    return AllocateBig(size);
  }
  return static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
}

uint8_t* ResizeBuffer(uint8_t* buffer, size_t size) {
  if (size > g_limit) {
    return nullptr;
  }
  if (buffer == nullptr) {
    return AllocateBuffer(size);
  }
  // A big buffer that still fits stays where it is (alignment repacks).
  if (size >= kBigBufferBytes && IsLargeBlock(buffer) &&
      Fits(platform::HeapBlockSize(buffer), size)) {
    return buffer;
  }
  const size_t bytes = size > 0 ? size : 1;
  return static_cast<uint8_t*>(IsLargeBlock(buffer) ? platform::ResizeLargeBlock(buffer, bytes)
                                                    : std::realloc(buffer, bytes));
}

void ReleaseBuffer(uint8_t* buffer) {
  if (buffer == nullptr || Keep(buffer)) {
    return;
  }
  if (IsLargeBlock(buffer)) {
    platform::FreeLargeBlock(buffer);
  } else {
    std::free(buffer);
  }
}

uint8_t* HandOverBuffer(uint8_t* buffer, size_t size) {
  if (buffer == nullptr || !IsLargeBlock(buffer)) {
    return buffer;
  }
  return static_cast<uint8_t*>(platform::ResizeLargeBlock(buffer, size > 0 ? size : 1));
}

size_t CachedBufferBytes() {
  BufferCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.bytes;
}

void ReleaseCachedBuffers() {
  BufferCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  while (cache.count > 0) {
    cache.Drop(0);
  }
}

void SetBufferLimit(size_t bytes) { g_limit = bytes; }

}  // namespace imaging_detail

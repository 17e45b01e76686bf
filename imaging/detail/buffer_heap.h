#pragma once

#include <cstddef>
#include <cstdint>

// The heap of image buffers. Small buffers are blocks of the C heap; big ones
// are large blocks of the platform, which on Windows the C heap's functions
// cannot take. Buffers handed over with AttachData and DetachData are blocks
// of the C heap (HandOverBuffer), so that callers use std::malloc,
// std::realloc and std::free on them.
//
// Big buffers (scans, test-area copies) are made of large pages, which makes
// their first touch far cheaper, and the last few released are kept for the
// next request of about their size: repeated scans and copies of one size
// then reuse mapped memory. The cache is bounded in bytes and in entries,
// and a buffer that the following big requests pass by goes back to the system.
// Not part of the plug-in interface.
namespace imaging_detail {

// Buffers of this size and up are big.
inline constexpr size_t kBigBufferBytes = size_t{4} << 20;
// The most the cache keeps: bytes and buffers.
inline constexpr size_t kBufferCacheBytes = size_t{256} << 20;
inline constexpr size_t kBufferCacheEntries = 4;
// A cached buffer not taken by this many big requests after its release is freed.
inline constexpr unsigned kBufferCacheAge = 8;

// Null when the heap cannot supply the bytes (a zero size asks for one byte).
uint8_t* AllocateBuffer(size_t size);
// Null when the heap cannot resize; the old buffer is then untouched.
uint8_t* ResizeBuffer(uint8_t* buffer, size_t size);
// Takes any buffer of this heap or of the C heap.
void ReleaseBuffer(uint8_t* buffer);
// The first `size` bytes of the buffer as a block of the C heap: the buffer
// itself where it is one, else a copy that replaces it. Null, the buffer
// untouched, when no memory is left for the copy.
uint8_t* HandOverBuffer(uint8_t* buffer, size_t size);

// Bytes held by the cache of released big buffers.
size_t CachedBufferBytes();
// Gives every cached buffer back to the system.
void ReleaseCachedBuffers();

// Requests above `bytes` fail from now on (SIZE_MAX: no limit). Lets tests
// see how images behave when the heap refuses.
void SetBufferLimit(size_t bytes);

}  // namespace imaging_detail

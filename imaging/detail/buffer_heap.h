#pragma once

#include <cstddef>
#include <cstdint>

// The heap of image buffers: std::malloc, std::realloc and std::free, so that
// buffers handed over with AttachData and DetachData stay interchangeable.
// Not part of the plug-in interface.
namespace imaging_detail {

// Null when the heap cannot supply the bytes (a zero size asks for one byte).
uint8_t* AllocateBuffer(size_t size);
// Null when the heap cannot resize; the old buffer is then untouched.
uint8_t* ResizeBuffer(uint8_t* buffer, size_t size);
void ReleaseBuffer(uint8_t* buffer);

// Requests above `bytes` fail from now on (SIZE_MAX: no limit). Lets tests
// see how images behave when the heap refuses.
void SetBufferLimit(size_t bytes);

}  // namespace imaging_detail

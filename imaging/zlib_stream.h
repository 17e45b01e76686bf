#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The two codings a PNG file needs, from whichever deflate library the
// platform has: libdeflate on Linux, zlib on Windows (no mingw libdeflate).
namespace zlib_stream {

// `data` as one zlib stream at the fastest level, into `out`. False when no
// memory is left.
bool CompressFast(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

// Inflates the zlib stream `data` into exactly `size` bytes at `out`. False
// when the stream is damaged or does not fill `out` exactly.
bool UncompressExact(const uint8_t* data, size_t size, uint8_t* out, size_t outSize);

// The CRC-32 of `size` bytes.
uint32_t Crc32(const uint8_t* data, size_t size);

}  // namespace zlib_stream

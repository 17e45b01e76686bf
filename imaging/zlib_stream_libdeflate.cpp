/*
 * Implements the codec interface on libdeflate, which works on whole buffers: each call gets all
 * its input and output space at once, so nothing is carried between calls.
 */
#include <libdeflate.h>

#include <memory>

#include "imaging/zlib_stream.h"

namespace zlib_stream {
namespace {

struct CompressorDeleter {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

}  // namespace

bool CompressFast(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(1));
  if (!compressor) return false;
  // Sized for the worst case first, then cut to the bytes really written.
  out.resize(libdeflate_zlib_compress_bound(compressor.get(), size));
  const size_t written = libdeflate_zlib_compress(compressor.get(), data, size, out.data(), out.size());
  out.resize(written);
  return written != 0;  // 0 cannot happen within the bound
}

bool UncompressExact(const uint8_t* data, size_t size, uint8_t* out, size_t outSize) {
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (!inflater) return false;
  // With a null pointer for the output count, libdeflate reports success only if the stream fills
  // exactly outSize bytes; a shorter result is an error.
  const libdeflate_result result = libdeflate_zlib_decompress(inflater, data, size, out, outSize, nullptr);
  libdeflate_free_decompressor(inflater);
  return result == LIBDEFLATE_SUCCESS;
}

uint32_t Crc32(const uint8_t* data, size_t size) { return libdeflate_crc32(0, data, size); }

}  // namespace zlib_stream

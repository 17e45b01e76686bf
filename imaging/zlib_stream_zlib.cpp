/*
 * Implements the codec interface on zlib's streaming calls. Buffers are handed over in pieces that
 * fit zlib's counters, and each loop refills a side once zlib has used it up. No state outlives a
 * call.
 */
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "imaging/zlib_stream.h"

namespace zlib_stream {
namespace {

// zlib counts in 32-bit units on Windows: bigger inputs go in pieces.
constexpr size_t kPiece = std::numeric_limits<uInt>::max();

}  // namespace

bool CompressFast(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  z_stream stream{};
  if (deflateInit(&stream, 1) != Z_OK) return false;
  out.clear();
  size_t consumed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (stream.avail_in == 0) {
      const size_t piece = std::min(kPiece, size - consumed);
      stream.next_in = const_cast<Bytef*>(data + consumed);
      stream.avail_in = static_cast<uInt>(piece);
      consumed += piece;
    }
    const size_t used = out.size();
    // Half the input, but at least 64 KiB and at most kPiece: 1,000 input bytes get 65,536 of
    // room, 1,000,000 get 500,000. If that is too little, the next round appends more.
    const size_t room = std::min<size_t>(kPiece, std::max<size_t>(size / 2, 1 << 16));
    out.resize(used + room);
    stream.next_out = out.data() + used;
    stream.avail_out = static_cast<uInt>(room);
    // consumed counts bytes handed over, so Z_FINISH starts with the last piece, or at once for
    // empty input.
    status = deflate(&stream, consumed == size ? Z_FINISH : Z_NO_FLUSH);
    out.resize(out.size() - stream.avail_out);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) break;
  }
  deflateEnd(&stream);
  return status == Z_STREAM_END;
}

bool UncompressExact(const uint8_t* data, size_t size, uint8_t* out, size_t outSize) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  size_t consumed = 0;
  size_t produced = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    if (stream.avail_in == 0 && consumed < size) {
      const size_t piece = std::min(kPiece, size - consumed);
      stream.next_in = const_cast<Bytef*>(data + consumed);
      stream.avail_in = static_cast<uInt>(piece);
      consumed += piece;
    }
    if (stream.avail_out == 0) {
      const size_t piece = produced < outSize ? std::min(kPiece, outSize - produced) : 0;
      // The output is full but the stream has not ended: status stays Z_OK, so the result is
      // false.
      if (piece == 0) break;
      stream.next_out = out + produced;
      stream.avail_out = static_cast<uInt>(piece);
      produced += piece;
    }
    status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_BUF_ERROR && stream.avail_in == 0 && consumed == size) break;
  }
  // produced counts room handed out, not bytes written, so avail_out must also be 0 to prove the
  // last piece was filled.
  const bool whole = status == Z_STREAM_END && stream.avail_out == 0 && produced == outSize;
  inflateEnd(&stream);
  return whole;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uLong crc = crc32(0, Z_NULL, 0);
  // The running value links the pieces: with a 32-bit uInt, 5,000,000,000 bytes go as
  // 4,294,967,295 and then 705,032,705.
  for (size_t at = 0; at < size; at += kPiece)
    crc = crc32(crc, data + at, static_cast<uInt>(std::min(kPiece, size - at)));
  return static_cast<uint32_t>(crc);
}

}  // namespace zlib_stream

/*
 * Looks a compression value up in a small table and builds its coder, wrapped in horizontal
 * differencing where asked; a value without a row, such as TIFF_COMPRESSION_NONE, gives null.
 */
#include "imaging/tiff/codec.h"

#include "imaging/tiff/detail/lzw.h"
#include "imaging/tiff/detail/packbits.h"
#include "imaging/tiff/detail/predictor.h"

namespace {

struct CodecRow {
  uint16_t compression;
  std::unique_ptr<Codec> (*make)();
  bool takesPredictor;
};

constexpr CodecRow kCodecs[] = {
    {TIFF_COMPRESSION_LZW, MakeLzwCodec, true},
    {TIFF_COMPRESSION_PACKBITS, MakePackBitsCodec, false},
};

}  // namespace

std::unique_ptr<Codec> MakeCodec(uint16_t compression, uint16_t predictor, int samplesPerPixel,
                                 size_t rowBytes) {
  for (const CodecRow& row : kCodecs) {
    if (row.compression != compression) continue;
    // PackBits ignores the predictor, so even 3 gives a plain codec; LZW with 3 ends in null.
    if (predictor == 1 || !row.takesPredictor) return row.make();
    if (predictor == 2) {
      return MakeHorizontalPredictor(row.make(), samplesPerPixel, rowBytes);
    }
    return nullptr;
  }
  return nullptr;
}

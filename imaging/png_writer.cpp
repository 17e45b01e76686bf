/*
 * Turns rows of 8-bit samples into a complete PNG in memory. EncodePng checks the source and turns
 * a failed allocation into an error code. Encode then filters the rows into one buffer, compresses
 * that in a single call and writes the signature and the chunks IHDR, IDAT and IEND in the order
 * the format demands. While it runs, the filtered copy and the compressed stream exist beside the
 * output.
 */
#include "imaging/png_writer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "imaging/zlib_stream.h"

namespace {

// Pieces small enough for a chunk's length.
constexpr size_t kPiece = size_t{1} << 30;

// The numbers PNG gives these filters; they are written as they stand at the head of a row.
enum Filter : uint8_t { kSub = 1, kUp = 2 };

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  // Most significant byte first, as PNG stores its numbers: 300 becomes 00 00 01 2C.
  const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  out.insert(out.end(), bytes, bytes + 4);
}

void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
  PutU32(out, static_cast<uint32_t>(size));
  // The checksum covers the type and the data but not the length, so its start is taken after the
  // length was written.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  PutU32(out, zlib_stream::Crc32(out.data() + start, out.size() - start));
}

// Writes the row filtered by Sub or Up, whichever leaves the smaller sum of
// residuals (as signed bytes), after its filter byte. The first row has no
// row above, where Up means no filter at all, so it always takes Sub.
void FilterRow(const uint8_t* row, const uint8_t* above, size_t bytes, size_t pixelBytes, uint8_t* out) {
  uint64_t subCost = 0;
  uint64_t upCost = 0;
  for (size_t i = 0; i < bytes; ++i) {
    // The byte to compare with lies one pixel back, red against red; the first pixel has none and
    // subtracts 0. Differences wrap: 2 - 250 gives 8.
    const uint8_t sub = static_cast<uint8_t>(row[i] - (i >= pixelBytes ? row[i - pixelBytes] : 0));
    // Read as signed, a residual of 255 costs 1 instead of 255, as it is a small step down.
    subCost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(sub)));
    if (above != nullptr) {
      const uint8_t up = static_cast<uint8_t>(row[i] - above[i]);
      upCost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(up)));
    }
  }
  const bool up = above != nullptr && upCost < subCost;
  out[0] = up ? kUp : kSub;
  for (size_t i = 0; i < bytes; ++i) {
    const uint8_t before = up ? above[i] : (i >= pixelBytes ? row[i - pixelBytes] : 0);
    out[1 + i] = static_cast<uint8_t>(row[i] - before);
  }
}

MRESULT Encode(const PngSource& source, std::vector<uint8_t>& png) {
  // The enumerators' values are the bytes of a pixel.
  const size_t pixelBytes = static_cast<size_t>(source.samples);
  const size_t rowBytes = static_cast<size_t>(source.width) * pixelBytes;

  // The whole image filtered first: libdeflate codes one buffer at a time.
  std::vector<uint8_t> filtered((rowBytes + 1) * static_cast<size_t>(source.height));
  const uint8_t* above = nullptr;
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* row = source.rows + static_cast<size_t>(y) * source.stride;
    FilterRow(row, above, rowBytes, pixelBytes, filtered.data() + static_cast<size_t>(y) * (rowBytes + 1));
    // Up refers to the unfiltered row above, which is what a decoder has restored by then.
    above = row;
  }
  std::vector<uint8_t> compressed;
  if (!zlib_stream::CompressFast(filtered.data(), filtered.size(), compressed)) return MR_OUT_OF_MEMORY;

  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.assign(kSignature, kSignature + sizeof kSignature);
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(source.width));
  PutU32(header, static_cast<uint32_t>(source.height));
  const uint8_t colourType = source.samples == PngSamples::kRgba  ? 6
                             : source.samples == PngSamples::kRgb ? 2
                                                                  : 0;
  // Depth 8, the colour type, deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, colourType, 0, 0, 0});
  PutChunk(png, "IHDR", header.data(), header.size());
  // A stream longer than one piece goes on in further IDAT chunks, whose data a decoder joins.
  for (size_t at = 0; at < compressed.size(); at += kPiece)
    PutChunk(png, "IDAT", compressed.data() + at, std::min(kPiece, compressed.size() - at));
  PutChunk(png, "IEND", nullptr, 0);
  return MR_OKAY;
}

}  // namespace

MRESULT EncodePng(const PngSource& source, std::vector<uint8_t>& png) {
  png.clear();
  // A cast can put other numbers into the enum, and the value is used as a byte count.
  const bool knownSamples = source.samples == PngSamples::kGrey || source.samples == PngSamples::kRgb ||
                            source.samples == PngSamples::kRgba;
  // Width is tested before the product, since a negative one would turn into a huge size_t.
  if (source.rows == nullptr || source.width <= 0 || source.height <= 0 || !knownSamples ||
      source.stride < static_cast<size_t>(source.width) * static_cast<size_t>(source.samples))
    return MR_BAD_PARAM;
  try {
    const MRESULT result = Encode(source, png);
    if (result != MR_OKAY) png.clear();
    return result;
  } catch (const std::bad_alloc&) {
    // An insert may have failed with part of the file already in png.
    png.clear();
    return MR_OUT_OF_MEMORY;
  }
}

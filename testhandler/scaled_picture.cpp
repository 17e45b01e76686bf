/*
 * Shrinks an image by averaging the box of samples behind each picture pixel. Image rows are read
 * once, top to bottom, and added to per-column sums; when the last row of a box is in, the sums
 * are divided and written as bytes. Colour-table images are turned into colours before summing,
 * since a mean of table indices is no colour. Other images are summed as raw samples and brought
 * to 8 bits at the end. A row that cannot be read discards the whole picture.
 */
#include "testhandler/scaled_picture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/palette.h"

namespace {

// 8-bit colours of a colour table; entries written with 16-bit values are
// brought down to 8 bits.
std::vector<uint8_t> PaletteColours(const MBitmap& image) {
  MPalette palette;
  image.GetPalette(palette);
  const int32_t size = palette.GetSize();
  std::vector<uint8_t> colours(3 * static_cast<size_t>(size));
  uint16_t largest = 0;
  for (int32_t i = 0; i < size; ++i) {
    MPaletteEntry entry;
    palette.GetEntry(i, entry);
    largest = std::max({largest, entry.red, entry.green, entry.blue});
  }
  // Decided once for the whole table, so a dark entry in a 16-bit table is shifted like the rest:
  // 32768 becomes 128, and 200 becomes 0.
  const int shift = largest > 255 ? 8 : 0;
  for (int32_t i = 0; i < size; ++i) {
    MPaletteEntry entry;
    palette.GetEntry(i, entry);
    colours[3 * i] = static_cast<uint8_t>(entry.red >> shift);
    colours[3 * i + 1] = static_cast<uint8_t>(entry.green >> shift);
    colours[3 * i + 2] = static_cast<uint8_t>(entry.blue >> shift);
  }
  return colours;
}

}  // namespace

RgbPicture ScaledPicture(MBitmap& image, int longSide) {
  RgbPicture picture;
  const int32_t width = image.GetWidth();
  const int32_t height = image.GetHeight();
  if (width <= 0 || height <= 0 || longSide <= 0 || !image.GetData()) return picture;
  const int32_t longer = std::max(width, height);
  // The product is taken in 64 bits to avoid overflow. A 3000 x 2 image at a long side of 800
  // would get height 0, hence the minimum of 1.
  const int32_t outWidth =
      longer <= longSide ? width : std::max<int32_t>(1, static_cast<int32_t>(int64_t{width} * longSide / longer));
  const int32_t outHeight =
      longer <= longSide ? height : std::max<int32_t>(1, static_cast<int32_t>(int64_t{height} * longSide / longer));

  const bool colour = image.GetSamplesPerPixel() == 3;
  const bool indexed = image.GetPixelType() == BITMAPTYPE_PALETTE;
  const std::vector<uint8_t> palette = indexed ? PaletteColours(image) : std::vector<uint8_t>{};
  const int bits = std::clamp<int>(image.GetBitsPerSample(), 1, 16);
  const uint32_t fullScale = (1u << bits) - 1;

  // Picture column c covers image columns firstColumn[c] to firstColumn[c + 1] - 1.
  std::vector<int32_t> firstColumn(static_cast<size_t>(outWidth) + 1);
  // Rounded up, so 10 columns on 4 give the bounds 0, 3, 5, 8, 10. As outWidth never exceeds
  // width, no box is empty.
  for (int32_t c = 0; c <= outWidth; ++c)
    firstColumn[c] = static_cast<int32_t>((int64_t{c} * width + outWidth - 1) / outWidth);
  picture.width = outWidth;
  picture.height = outHeight;
  picture.pixels.assign(3 * static_cast<size_t>(outWidth) * outHeight, 0);

  std::vector<uint16_t> samples(static_cast<size_t>(width));
  std::vector<uint64_t> running(static_cast<size_t>(width) + 1, 0);
  std::vector<uint64_t> sums(3 * static_cast<size_t>(outWidth));
  // Grey samples are summed once, into the red place.
  const int passes = colour ? 3 : 1;
  int32_t row = 0;
  for (int32_t outY = 0; outY < outHeight; ++outY) {
    std::fill(sums.begin(), sums.end(), 0);
    int32_t rows = 0;
    // `row` carries on from one picture row to the next. The test splits rows just as firstColumn
    // splits columns: 10 rows on 4 fall into groups of 3, 2, 3 and 2.
    for (; row < height && static_cast<int32_t>(int64_t{row} * outHeight / height) == outY; ++row, ++rows) {
      for (int channel = 0; channel < passes; ++channel) {
        if (image.SetPosition(0, row) != MR_OKAY ||
            image.GetRowSamples(width, samples.data(), channel) != MR_OKAY)
          return RgbPicture{};
        // running[x] is the sum of the first x samples, and running[0] stays 0.
        if (!indexed)
          for (int32_t x = 0; x < width; ++x) running[x + 1] = running[x] + samples[x];
        for (int32_t outX = 0; outX < outWidth; ++outX) {
          if (indexed) {
            for (int32_t x = firstColumn[outX]; x < firstColumn[outX + 1]; ++x) {
              const size_t entry = 3 * static_cast<size_t>(samples[x]);
              // An index beyond the table adds black instead of reading past its end.
              for (int c = 0; c < 3; ++c) sums[3 * outX + c] += entry + c < palette.size() ? palette[entry + c] : 0;
            }
          } else {
            // Running sums make every box two look-ups, without a branch per
            // box on how many columns it covers.
            sums[3 * outX + channel] += running[firstColumn[outX + 1]] - running[firstColumn[outX]];
          }
        }
      }
    }
    // Colour-table entries are 8-bit already; samples are brought to 8 bits.
    const uint64_t scale = indexed ? 255 : fullScale;
    uint8_t* out = &picture.pixels[3 * static_cast<size_t>(outY) * outWidth];
    for (int32_t outX = 0; outX < outWidth; ++outX) {
      // One division per picture pixel; integer division per sample costs
      // more than the whole box sum.
      const double samplesIn = double(firstColumn[outX + 1] - firstColumn[outX]) * std::max(rows, 1);
      // For a 1-bit box of 3 columns and 2 rows with three samples set, this is 255 / 6 = 42.5;
      // the value becomes 127.5 + 0.5 and is stored as 128.
      const double toByte = 255.0 / (samplesIn * double(scale));
      for (int c = 0; c < 3; ++c) {
        // Grey images take all three colours from the red sum. The added 0.5 makes the truncating
        // cast round.
        const double value = double(sums[3 * outX + (colour || indexed ? c : 0)]) * toByte + 0.5;
        out[3 * outX + c] = static_cast<uint8_t>(std::min(255.0, value));
      }
    }
  }
  return picture;
}

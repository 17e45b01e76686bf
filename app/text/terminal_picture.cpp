/*
 * Turns a PNG file into terminal text in separate steps that share no state. DecodePng checks the
 * chunks, inflates the image data, undoes the row filters and lays the pixels on white, giving
 * plain RGB. SideBySide joins such pictures into one, and HalfBlockArt scales the result down and
 * writes it as coloured characters. TerminalShowsColour tells the caller whether the terminal can
 * be expected to show them.
 */
#include "app/text/terminal_picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "imaging/zlib_stream.h"

namespace {

constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Pictures of the resource library are small; anything far larger is damage.
constexpr uint32_t kMaxSide = 4096;

uint32_t BigEndian32(const unsigned char* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Picks the neighbour closest to a + b - c. The order of the comparisons is part of the PNG
// format: ties go to a, then b.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the row filters in place; `data` holds each row's filter byte then
// its samples. False for an unknown filter.
bool Unfilter(std::vector<uint8_t>& data, size_t rowBytes, int height, int pixelBytes) {
  const std::vector<uint8_t> zero(rowBytes, 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = data.data() + y * (rowBytes + 1);
    const uint8_t filter = row[0];
    uint8_t* cur = row + 1;
    // Going back rowBytes from this row's filter byte lands on the first sample of the row above,
    // past that row's own filter byte. Rows are handled top-down because the row above must
    // already be restored.
    const uint8_t* up = y == 0 ? zero.data() : row - rowBytes;
    for (size_t i = 0; i < rowBytes; ++i) {
      // Left means the same channel of the pixel before, hence the step of pixelBytes; the first
      // pixel has no such neighbour and uses 0.
      const int left = i >= size_t(pixelBytes) ? cur[i - pixelBytes] : 0;
      const int upLeft = i >= size_t(pixelBytes) ? up[i - pixelBytes] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up[i]; break;
        case 3: predicted = (left + up[i]) / 2; break;
        case 4: predicted = Paeth(left, up[i], upLeft); break;
        default: return false;
      }
      cur[i] = uint8_t(cur[i] + predicted);
    }
  }
  return true;
}

}  // namespace

bool DecodePng(std::span<const unsigned char> png, RgbPicture& picture) {
  if (png.size() < sizeof kSignature || std::memcmp(png.data(), kSignature, sizeof kSignature) != 0) return false;
  uint32_t width = 0, height = 0;
  int pixelBytes = 0;
  std::vector<uint8_t> compressed;
  bool ended = false;
  for (size_t at = sizeof kSignature; !ended;) {
    // `at` never passes the end, so the subtraction cannot wrap. A file that runs out before IEND
    // is refused here.
    if (png.size() - at < 12) return false;
    const uint32_t length = BigEndian32(&png[at]);
    if (length > png.size() - at - 12) return false;
    const std::string_view type(reinterpret_cast<const char*>(&png[at + 4]), 4);
    const unsigned char* body = &png[at + 8];
    if (type == "IHDR") {
      // The fixed length guarantees that the reads up to body[12] stay inside the chunk.
      if (length != 13) return false;
      width = BigEndian32(body);
      height = BigEndian32(body + 4);
      const int depth = body[8], colour = body[9], interlace = body[12];
      if (depth != 8 || interlace != 0) return false;
      pixelBytes = colour == 0 ? 1 : colour == 2 ? 3 : colour == 6 ? 4 : 0;
      if (pixelBytes == 0 || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), body, body + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + size_t(length);
  }
  // Reached when IEND came without any IHDR before it.
  if (pixelBytes == 0) return false;
  const size_t rowBytes = size_t(width) * pixelBytes;
  std::vector<uint8_t> data((rowBytes + 1) * height);
  if (!zlib_stream::UncompressExact(compressed.data(), compressed.size(), data.data(), data.size()) ||
      !Unfilter(data, rowBytes, int(height), pixelBytes))
    return false;

  // The caller's picture is first touched here, so a false return leaves it as it was.
  picture.width = int(width);
  picture.height = int(height);
  picture.pixels.resize(size_t(width) * height * 3);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = data.data() + y * (rowBytes + 1) + 1;
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* pixel = row + size_t(x) * pixelBytes;
      uint8_t* out = &picture.pixels[(size_t(y) * width + x) * 3];
      for (int c = 0; c < 3; ++c) {
        // A grey picture has one sample a pixel, which is repeated for red, green and blue.
        const int sample = pixelBytes == 1 ? pixel[0] : pixel[c];
        const int alpha = pixelBytes == 4 ? pixel[3] : 255;
        // Blends with white by alpha: sample 100 at alpha 51 gives (5100 + 52020) / 255 = 224.
        out[c] = uint8_t((sample * alpha + 255 * (255 - alpha)) / 255);
      }
    }
  }
  return true;
}

RgbPicture SideBySide(const std::vector<RgbPicture>& pictures, int gap) {
  RgbPicture row;
  for (const RgbPicture& picture : pictures) {
    // The gap is added only between pictures: widths 10 and 20 with a gap of 5 make 35.
    row.width += picture.width + (row.width > 0 ? gap : 0);
    row.height = std::max(row.height, picture.height);
  }
  // White fills the gaps and the space below shorter pictures, which are aligned at the top.
  row.pixels.assign(size_t(row.width) * row.height * 3, 255);
  int left = 0;
  for (const RgbPicture& picture : pictures) {
    for (int y = 0; y < picture.height; ++y)
      std::copy_n(&picture.pixels[size_t(y) * picture.width * 3], size_t(picture.width) * 3,
                  &row.pixels[(size_t(y) * row.width + left) * 3]);
    left += picture.width + gap;
  }
  return row;
}

// A null or empty TERM counts as no colour. Any non-empty COLORTERM is enough; otherwise the
// terminal's name must contain "color" or "256".
bool TerminalShowsColour(bool isTty, const char* term, const char* colorTerm) {
  if (!isTty || !term || !*term || std::string_view(term) == "dumb") return false;
  if (colorTerm && *colorTerm) return true;
  const std::string_view name(term);
  return name.find("color") != std::string_view::npos || name.find("256") != std::string_view::npos;
}

std::string HalfBlockArt(const RgbPicture& picture, int columns) {
  if (picture.width <= 0 || picture.height <= 0 || columns <= 0) return {};
  // A picture narrower than the columns is not enlarged.
  const int width = std::min(columns, picture.width);
  // Characters are about twice as tall as wide: a cell's two halves are
  // square, so the picture keeps its shape.
  const int height = std::max(2, (picture.height * width / picture.width + 1) / 2 * 2);
  // The average colour of the picture's pixels that fall into one cell half.
  auto sample = [&](int x, int y, int channel) {
    // Each cell half covers at least one pixel, even where rounding made the art taller than the
    // picture, so the division below is never by zero.
    const int x0 = x * picture.width / width, x1 = std::max(x0 + 1, (x + 1) * picture.width / width);
    const int y0 = y * picture.height / height, y1 = std::max(y0 + 1, (y + 1) * picture.height / height);
    long sum = 0;
    for (int py = y0; py < y1; ++py)
      for (int px = x0; px < x1; ++px) sum += picture.pixels[(size_t(py) * picture.width + px) * 3 + channel];
    return std::to_string(sum / ((x1 - x0) * (y1 - y0)));
  };
  std::string art;
  for (int y = 0; y < height; y += 2) {
    for (int x = 0; x < width; ++x) {
      // The foreground colour paints the upper half of the cell and the background colour the
      // lower, so one character shows two rows.
      art += "\x1b[38;2;" + sample(x, y, 0) + ";" + sample(x, y, 1) + ";" + sample(x, y, 2) + "m";
      art += "\x1b[48;2;" + sample(x, y + 1, 0) + ";" + sample(x, y + 1, 1) + ";" + sample(x, y + 1, 2) + "m";
      art += "\u2580";
    }
    // Colours are reset before the line ends, so they do not run on into the rest of the terminal.
    art += "\x1b[0m\n";
  }
  return art;
}

/*
 * Packs RGBA pixels into a complete PNG file in memory. EncodePng checks the size, puts a zero
 * filter byte before each row, wraps the rows in a zlib stream of uncompressed blocks and frames
 * the result as chunks. Two checksums are involved: Adler-32 over the raw rows closes the zlib
 * stream, and CRC-32 closes each chunk.
 */
#include "resources/tools/png_writer.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace res_tools {
namespace {

uint32_t Crc32(std::span<const uint8_t> bytes) {
  // Built once, on the first call: entry n is byte n after eight single-bit steps, so the loop
  // below takes a whole byte at a time.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

uint32_t Adler32(std::span<const uint8_t> bytes) {
  uint32_t a = 1;
  uint32_t b = 0;
  for (uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    // Reducing at each step keeps both sums below 65521, so b fits the upper 16 bits. The single
    // byte 1 gives a = 2 and b = 2, hence 0x00020002.
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so it starts here.
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc32(std::span(out).subspan(start)));
}

// A zlib stream of stored deflate blocks.
std::vector<uint8_t> StoredZlib(std::span<const uint8_t> raw) {
  std::vector<uint8_t> out{0x78, 0x01};
  size_t done = 0;
  // Runs once even for empty input, because the stream needs a final block. A block's 16-bit
  // length allows 65535 bytes, so 70000 bytes become blocks of 65535 and 4465.
  do {
    const size_t count = std::min<size_t>(raw.size() - done, 65535);
    const bool last = done + count == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(count));
    out.push_back(static_cast<uint8_t>(count >> 8));
    // The length is repeated as its complement: 5 is written 05 00 FA FF.
    out.push_back(static_cast<uint8_t>(~count));
    out.push_back(static_cast<uint8_t>(~count >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
               raw.begin() + static_cast<std::ptrdiff_t>(done + count));
    done += count;
  } while (done < raw.size());
  PutBigEndian(out, Adler32(raw));
  return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba) {
  // The exact match keeps each row's subspan below within the pixels.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    throw std::invalid_argument("EncodePng: pixel count does not match the size");
  }
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  PutChunk(out, "IHDR", header);

  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    const auto row = rgba.subspan(static_cast<size_t>(y) * rowBytes, rowBytes);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  PutChunk(out, "IDAT", StoredZlib(raw));
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace res_tools

/*
 * Converts bytes to padded base64 and back, three bytes to four characters, with one alphabet
 * shared by both directions.
 */
#include "runpage/detail/base64.h"

#include <algorithm>

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void AppendBase64(const std::vector<uint8_t>& bytes, std::string& text) {
  const size_t start = text.size();
  // Rounds up to whole groups, so 4 bytes add 8 characters after the existing text.
  text.resize(start + (bytes.size() + 2) / 3 * 4);
  char* out = text.data() + start;
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3, out += 4) {
    const uint32_t n = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    out[0] = kBase64[n >> 18 & 63];
    out[1] = kBase64[n >> 12 & 63];
    out[2] = kBase64[n >> 6 & 63];
    out[3] = kBase64[n & 63];
  }
  // One or two bytes remain; a lone 77 becomes "TQ==", its missing low bits filled with zeros.
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const uint32_t n = uint32_t{bytes[i]} << 16 | (two ? uint32_t{bytes[i + 1]} << 8 : 0);
    out[0] = kBase64[n >> 18 & 63];
    out[1] = kBase64[n >> 12 & 63];
    out[2] = two ? kBase64[n >> 6 & 63] : '=';
    out[3] = '=';
  }
}

bool FromBase64(std::string_view text, std::vector<uint8_t>& bytes) {
  if (text.size() % 4 != 0) return false;
  int8_t value[256];
  // -1 marks characters outside the alphabet, '=' among them, so padding before the end is refused
  // below.
  std::fill(std::begin(value), std::end(value), int8_t{-1});
  for (int i = 0; i < 64; ++i) value[static_cast<uint8_t>(kBase64[i])] = static_cast<int8_t>(i);
  // From here on, a refused text leaves the caller's old bytes gone and possibly some decoded ones
  // in their place.
  bytes.clear();
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    uint32_t n = 0;
    for (int k = 0; k < 4; ++k) {
      const int8_t v = k >= 4 - pad ? 0 : value[static_cast<uint8_t>(text[i + k])];
      if (v < 0) return false;
      n = n << 6 | static_cast<uint32_t>(v);
    }
    bytes.push_back(static_cast<uint8_t>(n >> 16));
    // Each '=' drops one byte: "TQ==" has pad 2 and yields only 77.
    if (pad < 2) bytes.push_back(static_cast<uint8_t>(n >> 8));
    if (pad < 1) bytes.push_back(static_cast<uint8_t>(n));
  }
  return true;
}

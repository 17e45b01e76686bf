#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The scanner's run-length form of one line, for feeding the line decoder:
// a header byte h up to 128 starts a literal run of h + 1 bytes, above 128 a
// repeat run of the next byte 257 - h times. Runs of three or more equal
// bytes repeat; everything else goes literally.
inline void AppendRunLengthLine(std::span<const uint8_t> line, std::vector<uint8_t>& out) {
  constexpr size_t kLongestRun = 128;
  constexpr size_t kLongestLiteral = 129;
  size_t at = 0;
  size_t literalStart = 0;
  auto flushLiteral = [&](size_t end) {
    while (literalStart < end) {
      const size_t n = std::min(end - literalStart, kLongestLiteral);
      out.push_back(static_cast<uint8_t>(n - 1));
      out.insert(out.end(), line.begin() + literalStart, line.begin() + literalStart + n);
      literalStart += n;
    }
  };
  while (at < line.size()) {
    size_t run = 1;
    while (at + run < line.size() && run < kLongestRun && line[at + run] == line[at]) {
      ++run;
    }
    if (run >= 3) {
      flushLiteral(at);
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(line[at]);
      at += run;
      literalStart = at;
    } else {
      at += run;
    }
  }
  flushLiteral(line.size());
}

// Every line of an image of `bytesPerLine`-byte lines.
inline std::vector<uint8_t> EncodeRunLength(std::span<const uint8_t> image, size_t bytesPerLine) {
  std::vector<uint8_t> out;
  for (size_t line = 0; line + bytesPerLine <= image.size(); line += bytesPerLine) {
    AppendRunLengthLine(image.subspan(line, bytesPerLine), out);
  }
  return out;
}

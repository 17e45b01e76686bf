#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zqscan {

using Bytes = std::vector<uint8_t>;

// Decodes one line as a host does; fails the test on a run that leaves the
// line or data that end inside it.
inline Bytes DecodeRunLengthLine(const uint8_t* code, std::size_t available, std::size_t size, std::size_t& used) {
  Bytes line;
  used = 0;
  while (line.size() < size) {
    if (used >= available) {
      ADD_FAILURE() << "data end inside the line";
      return line;
    }
    uint8_t h = code[used++];
    if (h <= 128) {
      EXPECT_LE(line.size() + h + 1u, size) << "literal run crosses the line";
      for (int k = 0; k <= h && used < available; ++k) line.push_back(code[used++]);
    } else {
      EXPECT_LE(line.size() + (257u - h), size) << "the encoder never relies on dropped copies";
      if (used >= available) {
        ADD_FAILURE() << "repeat run without its byte";
        return line;
      }
      for (int k = 0; k < 257 - h; ++k) line.push_back(code[used]);
      ++used;
    }
  }
  return line;
}

inline Bytes DecodeRunLengthLine(const Bytes& code, std::size_t size, std::size_t& used) {
  return DecodeRunLengthLine(code.data(), code.size(), size, used);
}

}  // namespace zqscan

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/tiff/codec.h"

// Collects everything a coder puts out.
class MemorySink : public ByteSink {
 public:
  int Put(const uint8_t* data, size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    return TIFF_OK;
  }
  std::vector<uint8_t> bytes;
};

// Hands out caller-owned bytes in pieces of at most `piece` bytes (all at
// once by default), so tests can make codes straddle chunk borders.
class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size, size_t piece = SIZE_MAX)
      : m_data(data), m_size(size), m_piece(piece) {}
  explicit MemorySource(const std::vector<uint8_t>& bytes, size_t piece = SIZE_MAX)
      : MemorySource(bytes.data(), bytes.size(), piece) {}

  bool Next(const uint8_t*& data, size_t& size) override {
    if (m_pos >= m_size) return false;
    data = m_data + m_pos;
    size = std::min(m_piece, m_size - m_pos);
    m_pos += size;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_piece;
  size_t m_pos = 0;
};

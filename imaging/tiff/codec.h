#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/tiff/tiff_status.h"

// Compression values of the strips.
inline constexpr uint16_t TIFF_COMPRESSION_NONE = 1;
inline constexpr uint16_t TIFF_COMPRESSION_LZW = 5;
inline constexpr uint16_t TIFF_COMPRESSION_PACKBITS = 32773;

// Receives encoded bytes.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual int Put(const uint8_t* data, size_t size) = 0;
};

// Delivers encoded bytes in chunks that stay valid until the next call.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // False when no more data can be had (end of file or a read failure).
  virtual bool Next(const uint8_t*& data, size_t& size) = 0;
};

// The read position of a decoder inside the chunks of a source.
struct InputCursor {
  explicit InputCursor(ByteSource& source) : source(source) {}
  // False at the end of the data.
  bool Refill() {
    size_t size = 0;
    const uint8_t* data = nullptr;
    if (!source.Next(data, size) || size == 0) return false;
    p = data;
    end = data + size;
    return true;
  }
  ByteSource& source;
  const uint8_t* p = nullptr;
  const uint8_t* end = nullptr;
};

// Encoded output collected in a block and handed to the sink when it is full.
class OutputBlock {
 public:
  static constexpr size_t kSize = 64 * 1024;

  void Start(ByteSink& sink) {
    m_sink = &sink;
    m_used = 0;
  }
  uint8_t* Reserve(size_t size, int& status) {
    if (m_used + size > kSize) {
      int flushed = Flush();
      if (flushed != TIFF_OK) status = flushed;
    }
    return m_block.get() + m_used;
  }
  void Commit(size_t size) { m_used += size; }
  int Flush() {
    int status = m_used != 0 ? m_sink->Put(m_block.get(), m_used) : TIFF_OK;
    m_used = 0;
    return status;
  }

 private:
  std::unique_ptr<uint8_t[]> m_block{new uint8_t[kSize]};
  ByteSink* m_sink = nullptr;
  size_t m_used = 0;
};

// A strip coder. One object serves a whole transfer, strip after strip, so
// its tables are made once; nothing is shared between transfers.
class Codec {
 public:
  virtual ~Codec() = default;

  // Encoding: BeginStrip, the strip's lines one by one, EndStrip.
  virtual int BeginStrip(ByteSink& sink) = 0;
  virtual int EncodeRow(const uint8_t* row, size_t size) = 0;
  virtual int EndStrip() = 0;

  // Decodes the first `size` bytes of a strip (whole lines) from its start.
  // TIFF_ERR_READ when the data are bad or end too early.
  virtual int DecodeStrip(ByteSource& source, uint8_t* out, size_t size) = 0;
};

// The codec of a compression value, wrapped in the horizontal predictor when
// `predictor` is 2; null when not supported. `samplesPerPixel` and `rowBytes`
// describe the lines for the predictor.
std::unique_ptr<Codec> MakeCodec(uint16_t compression, uint16_t predictor, int samplesPerPixel,
                                 size_t rowBytes);

#include "imaging/tiff/detail/packbits.h"

#include <cstring>

namespace {

constexpr size_t kMaxGroup = 128;

class PackBitsCodec : public Codec {
 public:
  int BeginStrip(ByteSink& sink) override {
    m_out.Start(sink);
    return TIFF_OK;
  }

  int EncodeRow(const uint8_t* row, size_t size) override {
    int status = TIFF_OK;
    size_t literal = 0;  // start of the pending literal bytes
    size_t i = 0;
    while (i < size) {
      if (i + 1 < size && row[i] == row[i + 1]) {
        size_t run = 2;
        while (run < kMaxGroup && i + run < size && row[i + run] == row[i]) ++run;
        PutLiterals(row + literal, i - literal, status);
        uint8_t* out = m_out.Reserve(2, status);
        out[0] = static_cast<uint8_t>(1 - static_cast<int>(run));
        out[1] = row[i];
        m_out.Commit(2);
        i += run;
        literal = i;
      } else {
        ++i;
      }
    }
    PutLiterals(row + literal, size - literal, status);
    return status;
  }

  int EndStrip() override { return m_out.Flush(); }

  int DecodeStrip(ByteSource& source, uint8_t* out, size_t size) override {
    InputCursor in(source);
    size_t pos = 0;
    while (pos < size) {
      if (in.p == in.end && !in.Refill()) return TIFF_ERR_READ;
      int count = static_cast<int8_t>(*in.p++);
      if (count >= 0 && in.end - in.p >= 128 && size - pos >= 128) {
        // Room on both sides: one fixed-size copy is cheaper than an exact one.
        std::memcpy(out + pos, in.p, 128);
        in.p += count + 1;
        pos += static_cast<size_t>(count) + 1;
      } else if (count >= 0) {
        size_t length = static_cast<size_t>(count) + 1;
        if (length > size - pos) length = size - pos;
        while (length > 0) {
          if (in.p == in.end && !in.Refill()) return TIFF_ERR_READ;
          size_t take = static_cast<size_t>(in.end - in.p);
          if (take > length) take = length;
          std::memcpy(out + pos, in.p, take);
          in.p += take;
          pos += take;
          length -= take;
        }
      } else if (count != -128) {
        if (in.p == in.end && !in.Refill()) return TIFF_ERR_READ;
        size_t length = static_cast<size_t>(1 - count);
        if (length > size - pos) length = size - pos;
        std::memset(out + pos, *in.p++, length);
        pos += length;
      }
    }
    return TIFF_OK;
  }

 private:
  void PutLiterals(const uint8_t* bytes, size_t count, int& status) {
    while (count > 0) {
      size_t group = count < kMaxGroup ? count : kMaxGroup;
      uint8_t* out = m_out.Reserve(group + 1, status);
      out[0] = static_cast<uint8_t>(group - 1);
      std::memcpy(out + 1, bytes, group);
      m_out.Commit(group + 1);
      bytes += group;
      count -= group;
    }
  }

  OutputBlock m_out;
};

}  // namespace

std::unique_ptr<Codec> MakePackBitsCodec() { return std::make_unique<PackBitsCodec>(); }

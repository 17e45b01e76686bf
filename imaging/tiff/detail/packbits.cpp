#include "imaging/tiff/detail/packbits.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kMaxGroup = 128;
// The fixed size of the copies and fills of short groups while decoding.
constexpr size_t kShortGroup = 32;
constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;

uint64_t Load64(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// The word-wise search takes the first byte in memory as the lowest: the
// byte order of the targets we build for.
static_assert(std::endian::native == std::endian::little);

// The index of the lowest byte with a bit set.
size_t FirstFlagged(uint64_t flags) { return static_cast<size_t>(std::countr_zero(flags)) / 8; }

// The first i from `from` on where row[i] == row[i + 1], else `size`. Eight
// pairs a step: a zero byte in the xor of the line and the line one byte on.
size_t FindPair(const uint8_t* row, size_t from, size_t size) {
  size_t i = from;
  for (; i + 9 <= size; i += 8) {
    const uint64_t x = Load64(row + i) ^ Load64(row + i + 1);
    // The lowest flagged byte is exactly the first zero byte of x.
    const uint64_t zero = (x - kOnes) & ~x & kHighBits;
    if (zero != 0) return i + FirstFlagged(zero);
  }
  for (; i + 1 < size; ++i) {
    if (row[i] == row[i + 1]) return i;
  }
  return size;
}

// How many of the first `limit` bytes equal the first, eight a step.
size_t RunLength(const uint8_t* bytes, size_t limit) {
  const uint64_t pattern = bytes[0] * kOnes;
  size_t n = 1;
  for (; n + 8 <= limit; n += 8) {
    const uint64_t x = Load64(bytes + n) ^ pattern;
    if (x != 0) return n + FirstFlagged(x);
  }
  while (n < limit && bytes[n] == bytes[0]) ++n;
  return n;
}

class PackBitsCodec : public Codec {
 public:
  int BeginStrip(ByteSink& sink) override {
    m_out.Start(sink);
    return TIFF_OK;
  }

  // Runs start at the first pair of equal bytes and take up to 128 of them;
  // everything between runs goes out as literals.
  int EncodeRow(const uint8_t* row, size_t size) override {
    int status = TIFF_OK;
    size_t literal = 0;  // start of the pending literal bytes
    for (size_t i = FindPair(row, 0, size); i < size; i = FindPair(row, i, size)) {
      const size_t run = RunLength(row + i, std::min(size - i, kMaxGroup));
      PutLiterals(row + literal, i - literal, status);
      uint8_t* out = m_out.Reserve(2, status);
      out[0] = static_cast<uint8_t>(1 - static_cast<int>(run));
      out[1] = row[i];
      m_out.Commit(2);
      i += run;
      literal = i;
    }
    PutLiterals(row + literal, size - literal, status);
    return status;
  }

  int EndStrip() override { return m_out.Flush(); }

  int DecodeStrip(ByteSource& source, uint8_t* out, size_t size) override {
    InputCursor in(source);
    size_t pos = 0;
    while (pos < size) {
      DecodeGroupsWithRoom(in, out, pos, size);
      if (pos == size) break;
      if (in.p == in.end && !in.Refill()) return TIFF_ERR_READ;
      int count = static_cast<int8_t>(*in.p++);
      if (count >= 0) {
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
  // Decodes groups while both sides have room for the largest: then every
  // group is one fixed-size copy or fill, cheaper than an exact one; the
  // bytes written past a group are overwritten by those that follow it.
  static void DecodeGroupsWithRoom(InputCursor& in, uint8_t* out, size_t& pos, size_t size) {
    const uint8_t* p = in.p;
    const uint8_t* const end = in.end;
    // A group takes at most kMaxGroup + 1 bytes and gives at most kMaxGroup:
    // the room checks are made once for as many groups as surely fit.
    for (;;) {
      const size_t groups = std::min(static_cast<size_t>(end - p) / (kMaxGroup + 1), (size - pos) / kMaxGroup);
      if (groups == 0) break;
      for (size_t g = 0; g < groups; ++g) {
        const int count = static_cast<int8_t>(*p++);
        if (count >= 0) {
          // Literal groups of noisy lines are short: a small copy covers most.
          if (count < static_cast<int>(kShortGroup)) {
            std::memcpy(out + pos, p, kShortGroup);
          } else {
            std::memcpy(out + pos, p, kMaxGroup);
          }
          p += count + 1;
          pos += static_cast<size_t>(count) + 1;
        } else if (count != -128) {
          if (count > -static_cast<int>(kShortGroup)) {
            std::memset(out + pos, *p++, kShortGroup);
          } else {
            std::memset(out + pos, *p++, kMaxGroup);
          }
          pos += static_cast<size_t>(1 - count);
        }
      }
    }
    in.p = p;
  }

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

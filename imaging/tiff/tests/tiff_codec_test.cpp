// The strip codecs on their own: round trips over awkward data, the PackBits
// layout, the encoders' bytes against plain reference encoders, and bad
// compressed data.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "imaging/tiff/codec.h"
#include "testsupport/byte_streams.h"

namespace {

struct Strip {
  size_t rowBytes;
  std::vector<uint8_t> data;  // whole lines
};

std::vector<uint8_t> Encode(Codec& codec, const Strip& strip) {
  MemorySink sink;
  EXPECT_EQ(codec.BeginStrip(sink), TIFF_OK);
  for (size_t at = 0; at < strip.data.size(); at += strip.rowBytes) {
    EXPECT_EQ(codec.EncodeRow(strip.data.data() + at, strip.rowBytes), TIFF_OK);
  }
  EXPECT_EQ(codec.EndStrip(), TIFF_OK);
  return sink.bytes;
}

int Decode(Codec& codec, const std::vector<uint8_t>& encoded, size_t size, std::vector<uint8_t>& out,
           size_t piece = 7) {
  out.assign(size, 0xCD);
  MemorySource source(encoded, piece);
  return codec.DecodeStrip(source, out.data(), size);
}

Strip Random(size_t rowBytes, size_t rows, unsigned seed) {
  std::mt19937 random(seed);
  Strip strip{rowBytes, std::vector<uint8_t>(rowBytes * rows)};
  for (uint8_t& b : strip.data) b = static_cast<uint8_t>(random());
  return strip;
}

// A gradient with noise and some runs: what scans look like.
Strip Scanlike(size_t rowBytes, size_t rows, unsigned seed) {
  std::mt19937 random(seed);
  Strip strip{rowBytes, std::vector<uint8_t>(rowBytes * rows)};
  for (size_t y = 0; y < rows; ++y) {
    for (size_t x = 0; x < rowBytes; ++x) {
      bool flat = (x / 50) % 3 == 0;
      strip.data[y * rowBytes + x] =
          static_cast<uint8_t>(flat ? 200 : (x + y) / 4 + random() % 5);
    }
  }
  return strip;
}

Strip Runs() {
  // Runs of every awkward length around the 128-byte group limit.
  Strip strip{0, {}};
  uint8_t value = 1;
  for (size_t length : {1, 2, 3, 127, 128, 129, 130, 255, 256, 257, 1, 1, 2}) {
    strip.data.insert(strip.data.end(), length, value++);
  }
  strip.rowBytes = strip.data.size();
  return strip;
}

struct CodecCase {
  std::string name;
  uint16_t compression;
  uint16_t predictor;
  int samples;
  Strip strip;
};

class CodecRoundTrip : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CodecRoundTrip, DecodesWhatItEncoded) {
  const CodecCase& c = GetParam();
  auto codec = MakeCodec(c.compression, c.predictor, c.samples, c.strip.rowBytes);
  ASSERT_TRUE(codec);
  std::vector<uint8_t> original = c.strip.data;
  std::vector<uint8_t> encoded = Encode(*codec, c.strip);
  EXPECT_EQ(c.strip.data, original) << "the caller's lines must stay as they were";
  std::vector<uint8_t> decoded;
  ASSERT_EQ(Decode(*codec, encoded, c.strip.data.size(), decoded), TIFF_OK);
  EXPECT_EQ(decoded, c.strip.data);
  // The same object codes a second strip from a clean start.
  EXPECT_EQ(Encode(*codec, c.strip), encoded);
  // Only the first lines wanted: decoding stops there.
  size_t part = c.strip.data.size() / c.strip.rowBytes / 2 * c.strip.rowBytes;
  ASSERT_EQ(Decode(*codec, encoded, part, decoded), TIFF_OK);
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), c.strip.data.begin()));
}

std::vector<CodecCase> Cases() {
  std::vector<CodecCase> cases;
  const std::pair<std::string, Strip> strips[] = {
      {"OneByte", Strip{1, {42}}},
      {"Zeros", Strip{300, std::vector<uint8_t>(300 * 40, 0)}},
      {"Ramp", [] {
         Strip s{256, std::vector<uint8_t>(256 * 64)};
         for (size_t i = 0; i < s.data.size(); ++i) s.data[i] = static_cast<uint8_t>(i);
         return s;
       }()},
      {"Random", Random(15, 3, 1)},
      {"RandomManyTableRestarts", Random(3000, 40, 2)},
      {"Scanlike", Scanlike(3 * 401, 30, 3)},
      {"Runs", Runs()},
  };
  for (const auto& [name, strip] : strips) {
    cases.push_back({"Lzw" + name, TIFF_COMPRESSION_LZW, 1, 1, strip});
    cases.push_back({"PackBits" + name, TIFF_COMPRESSION_PACKBITS, 1, 1, strip});
    if (strip.rowBytes % 3 == 0) {
      cases.push_back({"LzwPredictorRgb" + name, TIFF_COMPRESSION_LZW, 2, 3, strip});
    }
    cases.push_back({"LzwPredictorGrey" + name, TIFF_COMPRESSION_LZW, 2, 1, strip});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Strips, CodecRoundTrip, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(CodecTable, KnowsOnlyItsCompressions) {
  EXPECT_FALSE(MakeCodec(TIFF_COMPRESSION_NONE, 1, 1, 8));
  EXPECT_FALSE(MakeCodec(2, 1, 1, 8));
  EXPECT_FALSE(MakeCodec(7, 1, 1, 8));
  EXPECT_FALSE(MakeCodec(TIFF_COMPRESSION_LZW, 3, 1, 8)) << "floating-point predictor";
  EXPECT_TRUE(MakeCodec(TIFF_COMPRESSION_PACKBITS, 2, 1, 8)) << "PackBits takes no predictor";
}

// The example of the TIFF 6.0 description of PackBits.
TEST(PackBits, EncodesRunsAndLiteralGroups) {
  Strip strip{24, {0xAA, 0xAA, 0xAA, 0x80, 0x00, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA, 0x80, 0x00,
                   0x2A, 0x22, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}};
  auto codec = MakeCodec(TIFF_COMPRESSION_PACKBITS, 1, 1, strip.rowBytes);
  EXPECT_EQ(Encode(*codec, strip),
            (std::vector<uint8_t>{0xFE, 0xAA, 0x02, 0x80, 0x00, 0x2A, 0xFD, 0xAA, 0x03, 0x80,
                                  0x00, 0x2A, 0x22, 0xF7, 0xAA}));
}

TEST(PackBits, NoRunCrossesALine) {
  Strip strip{2, {5, 5, 5, 5}};
  auto codec = MakeCodec(TIFF_COMPRESSION_PACKBITS, 1, 1, strip.rowBytes);
  EXPECT_EQ(Encode(*codec, strip), (std::vector<uint8_t>{0xFF, 5, 0xFF, 5}));
}

TEST(PackBits, LongRunsAndLiteralsSplitAt128) {
  Strip strip{300, std::vector<uint8_t>(300, 9)};
  auto codec = MakeCodec(TIFF_COMPRESSION_PACKBITS, 1, 1, strip.rowBytes);
  // 128 + 128 + 44
  EXPECT_EQ(Encode(*codec, strip), (std::vector<uint8_t>{0x81, 9, 0x81, 9, 0xD5, 9}));
  Strip literal = Random(129, 1, 5);
  for (size_t i = 1; i < literal.data.size(); ++i) {
    if (literal.data[i] == literal.data[i - 1]) literal.data[i] ^= 1;
  }
  std::vector<uint8_t> encoded = Encode(*codec, literal);
  ASSERT_EQ(encoded.size(), 129u + 2u);
  EXPECT_EQ(encoded[0], 127);
  EXPECT_EQ(encoded[129], 0);
}

TEST(PackBits, DecoderSkipsNoOpAndStopsAtTheLineEnd) {
  auto codec = MakeCodec(TIFF_COMPRESSION_PACKBITS, 1, 1, 4);
  std::vector<uint8_t> out;
  ASSERT_EQ(Decode(*codec, {0x80, 0x01, 1, 2, 0xFD, 7}, 4, out), TIFF_OK);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 7, 7}));
}

// Streams any writer may make: groups of every length, short ones most, and
// no-ops, in random order.
std::vector<uint8_t> RandomGroups(std::mt19937& random, size_t groups, std::vector<uint8_t>& unpacked) {
  std::vector<uint8_t> stream;
  unpacked.clear();
  for (size_t g = 0; g < groups; ++g) {
    const unsigned kind = random() % 10;
    const size_t length = random() % 2 ? 1 + random() % 40 : 1 + random() % 128;
    if (kind == 0) {
      stream.push_back(0x80);
    } else if (kind < 5) {
      stream.push_back(static_cast<uint8_t>(length - 1));
      for (size_t i = 0; i < length; ++i) {
        stream.push_back(static_cast<uint8_t>(random()));
        unpacked.push_back(stream.back());
      }
    } else {
      const size_t run = std::max<size_t>(length, 2);
      stream.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
      stream.push_back(static_cast<uint8_t>(random()));
      unpacked.insert(unpacked.end(), run, stream.back());
    }
  }
  return stream;
}

class PackBitsDecoding : public ::testing::TestWithParam<size_t> {};

// Whole and cut short, in chunks of the given size: the bytes of a plain
// unpacking, and nothing written past the size asked for.
TEST_P(PackBitsDecoding, GivesTheGroupsBytesAndStaysInsideTheSize) {
  auto codec = MakeCodec(TIFF_COMPRESSION_PACKBITS, 1, 1, 1);
  std::mt19937 random(11);
  constexpr size_t kGuard = 256;
  for (size_t trial = 0; trial < 60; ++trial) {
    std::vector<uint8_t> unpacked;
    std::vector<uint8_t> stream = RandomGroups(random, trial * 7, unpacked);
    for (size_t size : {unpacked.size(), unpacked.size() * 2 / 3, unpacked.size() / 5}) {
      std::vector<uint8_t> out(size + kGuard, 0xCD);
      MemorySource source(stream, GetParam());
      ASSERT_EQ(codec->DecodeStrip(source, out.data(), size), TIFF_OK) << "trial " << trial;
      ASSERT_TRUE(std::equal(out.begin(), out.begin() + static_cast<ptrdiff_t>(size), unpacked.begin()))
          << "trial " << trial << ", size " << size;
      ASSERT_EQ(std::count(out.begin() + static_cast<ptrdiff_t>(size), out.end(), 0xCD),
                static_cast<ptrdiff_t>(kGuard))
          << "trial " << trial << ", size " << size;
    }
  }
}

// Chunks of one byte, around the largest group, and the whole stream at once.
INSTANTIATE_TEST_SUITE_P(Chunks, PackBitsDecoding, ::testing::Values(1, 128, 129, 130, 500, SIZE_MAX));

struct BadData {
  std::string name;
  uint16_t compression;
  std::vector<uint8_t> encoded;
};

class BadStripData : public ::testing::TestWithParam<BadData> {};

TEST_P(BadStripData, IsAReadError) {
  auto codec = MakeCodec(GetParam().compression, 1, 1, 16);
  std::vector<uint8_t> out;
  EXPECT_EQ(Decode(*codec, GetParam().encoded, 16, out), TIFF_ERR_READ);
}

// Codes of the given widths, most significant bit first.
std::vector<uint8_t> PackCodes(const std::vector<std::pair<uint32_t, int>>& codes) {
  std::vector<uint8_t> bytes;
  uint64_t bits = 0;
  int count = 0;
  for (auto [code, width] : codes) {
    bits = (bits << width) | code;
    count += width;
    while (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  if (count > 0) bytes.push_back(static_cast<uint8_t>(bits << (8 - count)));
  return bytes;
}

std::vector<uint8_t> Codes9(std::initializer_list<uint32_t> codes) {
  std::vector<std::pair<uint32_t, int>> widths;
  for (uint32_t code : codes) widths.emplace_back(code, 9);
  return PackCodes(widths);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, BadStripData,
    ::testing::Values(
        BadData{"LzwEmpty", TIFF_COMPRESSION_LZW, {}},
        BadData{"LzwCodeBeyondTable", TIFF_COMPRESSION_LZW, Codes9({256, 65, 300, 257})},
        BadData{"LzwTableCodeAfterClear", TIFF_COMPRESSION_LZW, Codes9({256, 258, 257})},
        BadData{"LzwEndsBeforeTheStrip", TIFF_COMPRESSION_LZW, Codes9({256, 65, 66, 257})},
        BadData{"LzwDataRunOut", TIFF_COMPRESSION_LZW, Codes9({256, 65, 66, 67})},
        BadData{"PackBitsRunOut", TIFF_COMPRESSION_PACKBITS, {0x05, 1, 2}},
        BadData{"PackBitsRunWithoutByte", TIFF_COMPRESSION_PACKBITS, {0xF0}}),
    [](const auto& info) { return info.param.name; });

TEST(Lzw, DecodesTheStringBeingDefined) {
  // "aaa": 'a' then code 258 before 258 is complete.
  auto codec = MakeCodec(TIFF_COMPRESSION_LZW, 1, 1, 3);
  std::vector<uint8_t> out;
  ASSERT_EQ(Decode(*codec, Codes9({256, 'a', 258, 257}), 3, out), TIFF_OK);
  EXPECT_EQ(out, (std::vector<uint8_t>{'a', 'a', 'a'}));
}

TEST(Lzw, EncodesTheTiffExample) {
  // 7 7 7 8 8 7 7 6 6 gives Clear 7 258 8 8 258 6 6 EOI.
  Strip strip{9, {7, 7, 7, 8, 8, 7, 7, 6, 6}};
  auto codec = MakeCodec(TIFF_COMPRESSION_LZW, 1, 1, strip.rowBytes);
  EXPECT_EQ(Encode(*codec, strip), Codes9({256, 7, 258, 8, 8, 258, 6, 6, 257}));
}

// Bytes whose neighbouring pairs never repeat go out as one literal code
// each, and every code adds a table entry. Readers of TIFF LZW (libtiff,
// Pillow) take 9-bit codes while their own next entry is at most 510, one
// entry behind the writer: so the writer sends literal j (written while its
// next entry is 258 + j) in 9 bits up to j = 253 and in 10 bits from j = 254.
TEST(Lzw, WidensItsCodesWhereTiffReadersDo) {
  Strip strip{0, {}};
  for (int i = 0; i < 256; ++i) strip.data.push_back(static_cast<uint8_t>(i));
  for (int i = 0; i <= 88; i += 2) strip.data.push_back(static_cast<uint8_t>(i));
  strip.rowBytes = strip.data.size();
  std::vector<std::pair<uint32_t, int>> codes = {{256, 9}};
  for (size_t j = 0; j < strip.data.size(); ++j) codes.emplace_back(strip.data[j], j <= 253 ? 9 : 10);
  codes.emplace_back(257, 10);
  auto codec = MakeCodec(TIFF_COMPRESSION_LZW, 1, 1, strip.rowBytes);
  std::vector<uint8_t> encoded = Encode(*codec, strip);
  EXPECT_EQ(encoded, PackCodes(codes));
  std::vector<uint8_t> decoded;
  ASSERT_EQ(Decode(*codec, PackCodes(codes), strip.data.size(), decoded), TIFF_OK);
  EXPECT_EQ(decoded, strip.data);
}

// --- the encoders against plain reference encoders ---------------------------

// Runs of every length from 1 to 300 and literal stretches of every length,
// at every alignment, with now and then a stretch of noise: what word-at-a-time
// run finders and table coders get wrong at their edges.
Strip Mixed(size_t rowBytes, size_t rows, unsigned seed) {
  std::mt19937 random(seed);
  Strip strip{rowBytes, {}};
  while (strip.data.size() < rowBytes * rows) {
    size_t length = 1 + random() % (random() % 4 == 0 ? 300 : 20);
    uint8_t value = static_cast<uint8_t>(random() % 4 == 0 ? random() : random() % 3);
    if (random() % 2 == 0) {
      strip.data.insert(strip.data.end(), length, value);
    } else {
      for (size_t i = 0; i < length; ++i) strip.data.push_back(static_cast<uint8_t>(value + i));
    }
  }
  strip.data.resize(rowBytes * rows);
  return strip;
}

// LZW as TIFF writes it, with a map for the string table.
std::vector<uint8_t> ReferenceLzw(const std::vector<uint8_t>& data) {
  std::vector<std::pair<uint32_t, int>> codes;
  std::map<std::pair<uint32_t, uint8_t>, uint32_t> table;
  uint32_t next = 258;
  int width = 9;
  auto added = [&] {
    ++next;
    if (next > 4093) {
      codes.emplace_back(256, width);
      table.clear();
      next = 258;
      width = 9;
    } else if (next > (1u << width) - 1 && width < 12) {
      ++width;
    }
  };
  codes.emplace_back(256, 9);
  if (!data.empty()) {
    uint32_t prefix = data[0];
    for (size_t i = 1; i < data.size(); ++i) {
      auto found = table.find({prefix, data[i]});
      if (found != table.end()) {
        prefix = found->second;
        continue;
      }
      codes.emplace_back(prefix, width);
      table[{prefix, data[i]}] = next;
      added();
      prefix = data[i];
    }
    codes.emplace_back(prefix, width);
    added();
  }
  codes.emplace_back(257, width);
  return PackCodes(codes);
}

// Each line on its own; runs of 2 to 128 found byte by byte.
std::vector<uint8_t> ReferencePackBits(const Strip& strip) {
  std::vector<uint8_t> out;
  auto literals = [&](const uint8_t* bytes, size_t count) {
    for (size_t group; count > 0; bytes += group, count -= group) {
      group = std::min<size_t>(count, 128);
      out.push_back(static_cast<uint8_t>(group - 1));
      out.insert(out.end(), bytes, bytes + group);
    }
  };
  for (size_t at = 0; at < strip.data.size(); at += strip.rowBytes) {
    const uint8_t* row = strip.data.data() + at;
    size_t literal = 0;
    size_t i = 0;
    while (i < strip.rowBytes) {
      size_t run = 1;
      while (run < 128 && i + run < strip.rowBytes && row[i + run] == row[i]) ++run;
      if (run < 2) {
        ++i;
        continue;
      }
      literals(row + literal, i - literal);
      out.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
      out.push_back(row[i]);
      i += run;
      literal = i;
    }
    literals(row + literal, strip.rowBytes - literal);
  }
  return out;
}

// Horizontal differencing of each line, as the predictor stores it.
std::vector<uint8_t> Differenced(const Strip& strip, size_t samples) {
  std::vector<uint8_t> out = strip.data;
  for (size_t at = 0; at < out.size(); at += strip.rowBytes) {
    for (size_t i = strip.rowBytes; i-- > samples;) {
      out[at + i] = static_cast<uint8_t>(strip.data[at + i] - strip.data[at + i - samples]);
    }
  }
  return out;
}

struct ReferenceCase {
  std::string name;
  Strip strip;
};

class EncoderBytes : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(EncoderBytes, AreThoseOfThePlainReference) {
  const Strip& strip = GetParam().strip;
  auto lzw = MakeCodec(TIFF_COMPRESSION_LZW, 1, 1, strip.rowBytes);
  auto packBits = MakeCodec(TIFF_COMPRESSION_PACKBITS, 1, 1, strip.rowBytes);
  EXPECT_EQ(Encode(*lzw, strip), ReferenceLzw(strip.data));
  EXPECT_EQ(Encode(*packBits, strip), ReferencePackBits(strip));
  if (strip.rowBytes % 3 == 0) {
    auto predicted = MakeCodec(TIFF_COMPRESSION_LZW, 2, 3, strip.rowBytes);
    EXPECT_EQ(Encode(*predicted, strip), ReferenceLzw(Differenced(strip, 3)));
  }
  // One coder, strip after strip: nothing of the one before leaks into the next.
  Strip first = Random(strip.rowBytes, 2, 99);
  Encode(*lzw, first);
  Encode(*packBits, first);
  EXPECT_EQ(Encode(*lzw, strip), ReferenceLzw(strip.data));
  EXPECT_EQ(Encode(*packBits, strip), ReferencePackBits(strip));
}

std::vector<ReferenceCase> ReferenceCases() {
  std::vector<ReferenceCase> cases = {
      {"Empty", Strip{0, {}}},
      {"OneByte", Strip{1, {42}}},
      {"Zeros", Strip{300, std::vector<uint8_t>(300 * 40, 0)}},
      {"Random", Random(15, 3, 1)},
      {"RandomManyTableRestarts", Random(3000, 40, 2)},
      {"Scanlike", Scanlike(3 * 401, 30, 3)},
      {"Runs", Runs()},
  };
  // Lines of sizes around the word size and around the bytes the LZW matching
  // looks ahead, and long ones with table restarts.
  const size_t rowSizes[] = {2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 129, 255, 3 * 1000, 3 * 5100};
  unsigned seed = 10;
  for (size_t rowBytes : rowSizes) {
    const size_t rows = std::max<size_t>(1, 60000 / rowBytes);
    cases.push_back({"Mixed" + std::to_string(rowBytes), Mixed(rowBytes, rows, seed++)});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Strips, EncoderBytes, ::testing::ValuesIn(ReferenceCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace

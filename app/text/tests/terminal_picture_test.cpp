/*
 * Checks the PNG decoder, the colour decision, the half-block drawing and the side-by-side layout
 * on pictures small enough to work out by hand. The decoder's input comes from the library's own
 * encoder, so the decoding tests are round trips, and the damaged files are good ones cut short or
 * changed in one byte. Nothing here needs a terminal or a file on disk.
 */
#include "app/text/terminal_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/png_writer.h"

namespace {

std::vector<uint8_t> Encode(const std::vector<uint8_t>& samples, int width, int height, PngSamples kind) {
  std::vector<uint8_t> png;
  // The kind's numeric value serves as the bytes per pixel: two RGB pixels give a stride of 6.
  const size_t stride = size_t(width) * static_cast<int>(kind);
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_EQ(EncodePng({samples.data(), width, height, stride, kind}, png), MR_OKAY);
  return png;
}

struct DecodeCase {
  const char* name;
  PngSamples kind;
  std::vector<uint8_t> samples;  // two pixels
  std::vector<uint8_t> rgb;      // as decoded
};

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

// Every kind of sample the resource pictures may hold; alpha over white.
TEST_P(DecodeTable, ReadsWhatTheEncoderWrote) {
  const DecodeCase& c = GetParam();
  RgbPicture picture;
  ASSERT_TRUE(DecodePng(Encode(c.samples, 2, 1, c.kind), picture));
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 1);
  EXPECT_EQ(picture.pixels, c.rgb);
}

// In the Rgba row the opaque pixel keeps its colour, while the fully transparent black one comes
// out as white, 255 in each channel.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DecodeTable,
    ::testing::Values(DecodeCase{"Grey", PngSamples::kGrey, {0, 200}, {0, 0, 0, 200, 200, 200}},
                      DecodeCase{"Rgb", PngSamples::kRgb, {1, 2, 3, 250, 128, 7}, {1, 2, 3, 250, 128, 7}},
                      DecodeCase{"Rgba", PngSamples::kRgba, {10, 20, 30, 255, 0, 0, 0, 0}, {10, 20, 30, 255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture big enough for every row filter the encoder picks, pixel for pixel.
TEST(DecodePng, NoisyPictureRoundTrips) {
  const int width = 37, height = 23;
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  uint32_t state = 12345;
  // The fixed seed gives the same noise on every run. The multiplication wraps at 32 bits, and the
  // top byte is taken because the low bits of such a generator repeat quickly.
  for (uint8_t& sample : rgb) sample = uint8_t((state = state * 1103515245 + 12345) >> 24);
  RgbPicture picture;
  ASSERT_TRUE(DecodePng(Encode(rgb, width, height, PngSamples::kRgb), picture));
  EXPECT_EQ(picture.pixels, rgb);
}

TEST(DecodePng, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = Encode({1, 2, 3, 4, 5, 6}, 2, 1, PngSamples::kRgb);
  RgbPicture picture;
  EXPECT_FALSE(DecodePng({}, picture));
  // The cuts leave the signature alone, then part of the header chunk, then a file lacking the
  // 12-byte end chunk and the last byte before it.
  for (size_t length : {size_t(8), size_t(20), good.size() - 13})
    EXPECT_FALSE(DecodePng(std::span(good.data(), length), picture)) << "cut to " << length;
  std::vector<uint8_t> wrong = good;
  wrong[1] = 'Q';
  EXPECT_FALSE(DecodePng(wrong, picture)) << "signature";
  // A width beyond any picture of the library: refused before any memory
  // is taken for it.
  std::vector<uint8_t> huge = good;
  // Bytes 16 to 19 hold the width, highest byte first, so 2 becomes 0x7f000002.
  huge[16] = 0x7f;
  EXPECT_FALSE(DecodePng(huge, picture)) << "width";
  // A chunk length running past the end.
  std::vector<uint8_t> longChunk = good;
  // Bytes 8 to 11 are the length of the first chunk, right after the 8-byte signature.
  longChunk[8] = 0x7f;
  EXPECT_FALSE(DecodePng(longChunk, picture)) << "chunk length";
}

struct ColourCase {
  bool tty;
  const char* term;
  const char* colorTerm;
  bool shows;
};

class ColourTable : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourTable, OnlyATerminalThatSaysItTakesColour) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(TerminalShowsColour(c.tty, c.term, c.colorTerm), c.shows);
}

// A null pointer stands for an unset variable. An empty COLORTERM does no harm when TERM itself
// names 256, but no COLORTERM makes up for a TERM that is dumb, empty or unset, or for output that
// is not a TTY.
INSTANTIATE_TEST_SUITE_P(Terminals, ColourTable,
                         ::testing::Values(ColourCase{true, "xterm-256color", nullptr, true},
                                           ColourCase{true, "screen-256", "", true},
                                           ColourCase{true, "xterm", "truecolor", true},
                                           ColourCase{true, "xterm", nullptr, false},
                                           ColourCase{true, "dumb", "truecolor", false},
                                           ColourCase{true, nullptr, "truecolor", false},
                                           ColourCase{true, "", "truecolor", false},
                                           ColourCase{false, "xterm-256color", "truecolor", false}));

// Two pixels a character: the upper one as foreground, the lower one as
// background.
TEST(HalfBlockArt, UpperPixelForegroundLowerBackground) {
  // One pixel wide with 40 columns on offer, yet a single block is expected: small pictures are
  // not enlarged.
  RgbPicture picture{1, 2, {255, 0, 0, 0, 0, 255}};
  EXPECT_EQ(HalfBlockArt(picture, 40), "\x1b[38;2;255;0;0m\x1b[48;2;0;0;255m\u2580\x1b[0m\n");
}

// A wide picture shrinks to the columns given, and keeps its shape.
TEST(HalfBlockArt, ScalesToTheColumns) {
  RgbPicture picture{100, 118, std::vector<uint8_t>(100 * 118 * 3, 128)};
  const std::string art = HalfBlockArt(picture, 40);
  size_t rows = 0, blocks = 0;
  // The block character takes three bytes in UTF-8, hence the step of 3.
  for (size_t at = 0; (at = art.find("\u2580", at)) != std::string::npos; at += 3) ++blocks;
  for (char c : art) rows += c == '\n';
  EXPECT_EQ(blocks, 40u * rows);
  // 47.2 pixels at two a row need 24 rows, the last one only partly filled by the picture.
  EXPECT_EQ(rows, 24u) << "118 / 100 * 40 pixels high, two a row";
  EXPECT_EQ(HalfBlockArt(RgbPicture{}, 40), "");
}

TEST(SideBySide, TopAlignedOnWhite) {
  const RgbPicture a{1, 2, {1, 1, 1, 2, 2, 2}};
  const RgbPicture b{1, 1, {3, 3, 3}};
  const RgbPicture row = SideBySide({a, b}, 1);
  EXPECT_EQ(row.width, 3);
  EXPECT_EQ(row.height, 2);
  // Width is 1 + 1 + 1 and height that of the taller picture; the gap and the space below the
  // shorter one are white.
  EXPECT_EQ(row.pixels, (std::vector<uint8_t>{1, 1, 1, 255, 255, 255, 3, 3, 3, 2, 2, 2, 255, 255, 255, 255, 255, 255}));
}

}  // namespace

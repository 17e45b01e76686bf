/*
 * Tests the reader on AVI files assembled in memory and on one real clip that the build supplies.
 * AviSpec describes a valid small file, Build writes it out, and each test changes only the fields
 * it is about. A table of spoiled files then checks both the status and part of the message for
 * each kind of refusal. The last tests decode the real clip in and out of order and cut it at many
 * lengths. The byte writers depend on being called in field order, since each one appends at the
 * end.
 */
#include "app/clip/avi_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/temp_folder.h"

namespace {


// Builds small AVI files field by field, so a test can spoil any one of them.
struct AviSpec {
  // 4 pixels to a line need no padding, so a 4 x 2 uncompressed frame is exactly 8 bytes.
  int32_t width = 4;
  int32_t height = 2;
  uint16_t bits = 8;
  uint32_t compression = 0;  // 0 uncompressed, 1 RLE8
  // Both the size written in the format header and the length it is really given.
  uint32_t headerSize = 40;
  // Written on its own, independent of how many entries `palette` holds, so a test can announce
  // more colours than the file has.
  uint32_t colours = 3;
  // Entry 0 is the light grey that the top-left pixel of the sample frame uses, which makes it the
  // background.
  std::vector<uint32_t> palette{0x00F0F0F0, 0x00FF0000, 0x000000FF};
  std::string streamType = "vids";
  uint32_t scale = 1;
  uint32_t rate = 10;
  // Equals the stream's 10 frames a second, so the two sources of the frame rate agree unless a
  // test changes one.
  uint32_t mainFrameTime = 100000;
  uint32_t mainHeaderSize = 56;
  std::vector<std::vector<uint8_t>> frames;
  std::string frameCode = "00db";
  int recNesting = 0;  // frames inside this many nested "rec " lists
  bool withHeaders = true;
};

// Low byte first; bits above the lower 16 are lost in the casts.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutCode(std::vector<uint8_t>& out, const std::string& code) { out.insert(out.end(), code.begin(), code.end()); }
// The size field holds the length without the pad byte, which is how the reader expects it.
std::vector<uint8_t> Chunk(const std::string& code, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  PutCode(out, code);
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2) out.push_back(0);
  return out;
}
// The form code is part of the data, so the list's size counts its four bytes too.
std::vector<uint8_t> List(const std::string& form, const std::vector<uint8_t>& chunks) {
  std::vector<uint8_t> data;
  PutCode(data, form);
  data.insert(data.end(), chunks.begin(), chunks.end());
  return Chunk("LIST", data);
}
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }

// Lays the fields out by position: growing a buffer to a given length puts the next field at that
// offset, with zeros in the gap.
std::vector<uint8_t> Build(const AviSpec& spec) {
  std::vector<uint8_t> avih;
  Put32(avih, spec.mainFrameTime);
  avih.resize(32, 0);
  Put32(avih, static_cast<uint32_t>(spec.width));
  Put32(avih, static_cast<uint32_t>(spec.height));
  // Cutting to 40 bytes keeps the width and height at 32 to 39 but makes the header too short for
  // the reader.
  avih.resize(spec.mainHeaderSize, 0);

  std::vector<uint8_t> strh;
  PutCode(strh, spec.streamType);
  // Scale and rate land at offsets 20 and 24, where ParseHeaders reads them.
  strh.resize(20, 0);
  Put32(strh, spec.scale);
  Put32(strh, spec.rate);
  strh.resize(56, 0);

  std::vector<uint8_t> strf;
  Put32(strf, spec.headerSize);
  Put32(strf, static_cast<uint32_t>(spec.width));
  Put32(strf, static_cast<uint32_t>(spec.height));
  Put16(strf, 1);
  Put16(strf, spec.bits);
  Put32(strf, spec.compression);
  // 20 bytes are written so far; this leaves the fields in between zero and puts the colour count
  // at offset 32.
  strf.resize(32, 0);
  Put32(strf, spec.colours);
  // A larger size adds zeros before the palette; one below 36 cuts into the colour count. With 30,
  // the 12 palette bytes still bring the chunk to 42, so it passes the length check and is refused
  // for its stated size.
  strf.resize(spec.headerSize, 0);
  for (uint32_t colour : spec.palette) Put32(strf, colour);

  std::vector<uint8_t> streamList = Chunk("strh", strh);
  Append(streamList, Chunk("strf", strf));
  std::vector<uint8_t> headers = Chunk("avih", avih);
  Append(headers, List("strl", streamList));

  std::vector<uint8_t> frames;
  for (const auto& frame : spec.frames) Append(frames, Chunk(spec.frameCode, frame));
  // Each pass wraps everything so far in one more list, so all the frames sit at the innermost
  // level.
  for (int i = 0; i < spec.recNesting; ++i) frames = List("rec ", frames);

  std::vector<uint8_t> body;
  if (spec.withHeaders) body = List("hdrl", headers);
  // A chunk the reader does not know, with an odd length: it must be skipped together with its pad
  // byte for the movie list to be found.
  Append(body, Chunk("JUNK", {1, 2, 3}));
  Append(body, List("movi", frames));
  std::vector<uint8_t> form;
  PutCode(form, "AVI ");
  Append(form, body);
  // The outer form has the same layout as a list, a code, a size and a type, so Chunk can write
  // it.
  return Chunk("RIFF", form);
}

// A 4 x 2 uncompressed frame: stored bottom line first, each line padded to 4.
// Top line 0 1 2 1, bottom line 1 1 0 2.
const std::vector<uint8_t> kFrameRows = {1, 1, 0, 2, 0, 1, 2, 1};
// Palette entry 1 with full alpha added.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. After a
// failure the result is empty, so the caller's comparison fails as well.
std::vector<uint32_t> Decode(AviReader& reader, int index) {
  std::vector<uint32_t> pixels;
  EXPECT_EQ(reader.DecodeFrame(index, pixels), AviStatus::Ok) << reader.Problem();
  return pixels;
}

TEST(AviReader, UncompressedFrameBottomUpWithBackgroundKeyedOut) {
  AviSpec spec;
  spec.frames = {kFrameRows};
  AviReader reader;
  ASSERT_EQ(reader.Open(Build(spec)), AviStatus::Ok) << reader.Problem();
  EXPECT_EQ(reader.Width(), 4);
  EXPECT_EQ(reader.Height(), 2);
  EXPECT_EQ(reader.FrameCount(), 1);
  EXPECT_EQ(reader.MicrosecondsPerFrame(), 100000u);
  // The stored second row, 0 1 2 1, comes out on top. Index 0 is the top-left pixel's colour, so
  // it is transparent in both rows.
  EXPECT_EQ(Decode(reader, 0), (std::vector<uint32_t>{0, kRed, kBlue, kRed, kRed, kRed, 0, kBlue}));
}

TEST(AviReader, TopDownFramesAndFramesInRecordLists) {
  AviSpec spec;
  spec.height = -2;
  // Rows in display order this time, because the height is negative. The two trailing 9s go past
  // the 8 bytes needed and must be ignored.
  spec.frames = {{0, 1, 2, 1, 1, 1, 0, 2, 9, 9}};
  // Two levels, within the depth that CollectFrames accepts.
  spec.recNesting = 2;
  AviReader reader;
  ASSERT_EQ(reader.Open(Build(spec)), AviStatus::Ok) << reader.Problem();
  EXPECT_EQ(Decode(reader, 0), (std::vector<uint32_t>{0, kRed, kBlue, kRed, kRed, kRed, 0, kBlue}));
}

TEST(AviReader, FrameRateFromTheStreamElseTheMainHeader) {
  AviSpec spec;
  spec.frames = {kFrameRows};
  // 1001 / 30000 of a second is 33366.67 microseconds, which checks the rounding as well.
  spec.scale = 1001;
  spec.rate = 30000;
  AviReader reader;
  ASSERT_EQ(reader.Open(Build(spec)), AviStatus::Ok);
  EXPECT_EQ(reader.MicrosecondsPerFrame(), 33367u);
  // A rate of 0 makes the stream's value unusable, so the main header's 100000 applies. Reusing
  // the reader also shows that nothing of the first clip's 33367 is left over.
  spec.rate = 0;
  ASSERT_EQ(reader.Open(Build(spec)), AviStatus::Ok);
  EXPECT_EQ(reader.MicrosecondsPerFrame(), 100000u);
}

TEST(AviReader, Rle8RunsLiteralsMovesAndSkippedPixelsKeepThePreviousFrame) {
  AviSpec spec;
  spec.compression = 1;
  spec.frameCode = "00dc";
  spec.frames = {
      // bottom: a run of two 1s, a 0, a 2; top: literal 0 1 2 (padded), a 1.
      {2, 1, 1, 0, 1, 2, 0, 0, 0, 3, 0, 1, 2, 0, 1, 1, 0, 1},
      // move 2 right and 1 up, then one red pixel; the rest stays.
      {0, 2, 2, 1, 1, 1, 0, 1},
      // an empty chunk repeats the frame before it.
      {},
  };
  AviReader reader;
  ASSERT_EQ(reader.Open(Build(spec)), AviStatus::Ok) << reader.Problem();
  const std::vector<uint32_t> first{0, kRed, kBlue, kRed, kRed, kRed, 0, kBlue};
  std::vector<uint32_t> moved = first;
  // The move goes from the bottom-left to column 2 of the top row, so only pixel 2 changes, from
  // blue to red.
  moved[2] = kRed;
  EXPECT_EQ(Decode(reader, 0), first);
  EXPECT_EQ(Decode(reader, 1), moved);
  EXPECT_EQ(Decode(reader, 2), moved);
  // Back to the start and forward again gives the same frames.
  EXPECT_EQ(Decode(reader, 0), first);
  // Jumping from frame 0 to 2 has to apply frame 1 on the way; otherwise the moved pixel would
  // still be blue.
  EXPECT_EQ(Decode(reader, 2), moved);
}

TEST(AviReader, NoSuchFrameOrFile) {
  AviSpec spec;
  spec.frames = {kFrameRows};
  AviReader reader;
  ASSERT_EQ(reader.Open(Build(spec)), AviStatus::Ok);
  std::vector<uint32_t> pixels;
  // Index 1 is one past the end of a clip with a single frame.
  EXPECT_EQ(reader.DecodeFrame(1, pixels), AviStatus::BadFrame);
  EXPECT_EQ(reader.DecodeFrame(-1, pixels), AviStatus::BadFrame);
  // The message is that of the last failure, and the clip count in it shows that the clip is still
  // open after two bad requests.
  EXPECT_EQ(reader.Problem(), "no frame -1 in a clip of 1");

  TempFolder folder;
  EXPECT_EQ(reader.Open(folder / "none.avi"), AviStatus::CannotRead);
  EXPECT_NE(reader.Problem().find("none.avi"), std::string::npos);
  // A failed Open also drops the clip that was open before.
  EXPECT_EQ(reader.FrameCount(), 0);
}

// One spoiled file with the refusal it must cause. `name` becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct BrokenCase {
  const char* name;
  // A function, so that the file is built when its test runs and not while the table is set up.
  std::function<std::vector<uint8_t>()> bytes;
  AviStatus status;
  const char* problem;  // a part of the message
};

// Starts from a valid one-frame file, so that the field `spoil` changes is the only reason for a
// refusal.
std::vector<uint8_t> WithSpec(const std::function<void(AviSpec&)>& spoil) {
  AviSpec spec;
  spec.frames = {kFrameRows};
  spoil(spec);
  return Build(spec);
}

std::vector<uint8_t> Rle8(std::vector<uint8_t> frame) {
  return WithSpec([&](AviSpec& s) {
    s.compression = 1;
    s.frameCode = "00dc";
    s.frames = {frame};
  });
}

class AviReaderBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(AviReaderBroken, IsRefusedWithAReason) {
  const BrokenCase& c = GetParam();
  AviReader reader;
  EXPECT_EQ(reader.Open(c.bytes()), c.status) << reader.Problem();
  EXPECT_NE(reader.Problem().find(c.problem), std::string::npos) << reader.Problem();
  // A refused file must leave no usable clip behind, so frames and a width may be present only
  // together with Ok.
  EXPECT_EQ(reader.FrameCount() > 0 && reader.Width() > 0, c.status == AviStatus::Ok);
}

// Keeps the first `keep` bytes while the size fields still describe the whole file, so the form
// claims more than follows.
std::vector<uint8_t> Cut(size_t keep) {
  std::vector<uint8_t> bytes = WithSpec([](AviSpec&) {});
  bytes.resize(keep);
  return bytes;
}

// Overwrites four bytes of a valid file. Offset 4 is the size of the RIFF form, and offset 16 is
// that of the first chunk inside it, the header list at byte 12.
std::vector<uint8_t> Patched(size_t at, uint32_t value) {
  std::vector<uint8_t> bytes = WithSpec([](AviSpec&) {});
  std::vector<uint8_t> field;
  Put32(field, value);
  std::memcpy(&bytes[at], field.data(), 4);
  return bytes;
}

// The cases follow the order of the reader's checks roughly, from the form through headers and
// palette to frame data. Some sit close to a limit that another check would not catch: 4096 x 4096
// has permitted sides but 16777216 pixels against 4194304 allowed, and 200 colours need 800 bytes
// where only 12 follow. Six nested lists are refused at the fifth. A file cut in its movie list is
// refused by the form's size, before any frame is looked at.
INSTANTIATE_TEST_SUITE_P(
    Table, AviReaderBroken,
    testing::Values(
        BrokenCase{"empty", [] { return std::vector<uint8_t>(); }, AviStatus::NotAvi, "no RIFF AVI"},
        BrokenCase{"wave_form", [] { auto b = WithSpec([](AviSpec&) {}); std::memcpy(&b[8], "WAVE", 4); return b; },
                   AviStatus::NotAvi, "no RIFF AVI"},
        BrokenCase{"riff_longer_than_file", [] { return Patched(4, 0x7FFFFFF0); }, AviStatus::Truncated, "RIFF form"},
        BrokenCase{"cut_in_the_movie", [] { return Cut(Build(AviSpec{.frames = {kFrameRows}}).size() - 6); },
                   AviStatus::Truncated, "RIFF form"},
        BrokenCase{"chunk_size_past_its_list", [] { return Patched(16, 0xFFFFFFF0); }, AviStatus::Truncated,
                   "only"},
        BrokenCase{"no_header_list", [] { return WithSpec([](AviSpec& s) { s.withHeaders = false; }); },
                   AviStatus::BadHeader, "no header list"},
        BrokenCase{"main_header_short", [] { return WithSpec([](AviSpec& s) { s.mainHeaderSize = 40; }); },
                   AviStatus::BadHeader, "main header too short"},
        BrokenCase{"audio_only", [] { return WithSpec([](AviSpec& s) { s.streamType = "auds"; }); },
                   AviStatus::Unsupported, "no video stream"},
        BrokenCase{"24_bit", [] { return WithSpec([](AviSpec& s) { s.bits = 24; }); }, AviStatus::Unsupported,
                   "24 bits"},
        BrokenCase{"rle4", [] { return WithSpec([](AviSpec& s) { s.compression = 2; }); }, AviStatus::Unsupported,
                   "compression 2"},
        BrokenCase{"rle8_top_down", [] { return WithSpec([](AviSpec& s) { s.compression = 1; s.height = -2; }); },
                   AviStatus::Unsupported, "from the top"},
        BrokenCase{"format_header_past_chunk", [] { return WithSpec([](AviSpec& s) { s.headerSize = 30; }); },
                   AviStatus::BadHeader, "video format"},
        BrokenCase{"zero_width", [] { return WithSpec([](AviSpec& s) { s.width = 0; }); }, AviStatus::BadHeader,
                   "frame size 0"},
        BrokenCase{"lowest_height", [] { return WithSpec([](AviSpec& s) { s.height = INT32_MIN; }); },
                   AviStatus::BadHeader, "frame size"},
        BrokenCase{"side_too_long", [] { return WithSpec([](AviSpec& s) { s.width = 5000; }); },
                   AviStatus::TooLarge, "5000"},
        BrokenCase{"too_many_pixels", [] { return WithSpec([](AviSpec& s) { s.width = 4096; s.height = 4096; }); },
                   AviStatus::TooLarge, "4096 x 4096"},
        BrokenCase{"palette_over_256", [] { return WithSpec([](AviSpec& s) { s.colours = 1000; }); },
                   AviStatus::BadHeader, "1000 palette"},
        BrokenCase{"palette_cut_short", [] { return WithSpec([](AviSpec& s) { s.colours = 200; }); },
                   AviStatus::Truncated, "palette of 200"},
        BrokenCase{"no_frame_rate",
                   [] { return WithSpec([](AviSpec& s) { s.scale = 0; s.mainFrameTime = 0; }); },
                   AviStatus::BadHeader, "no frame rate"},
        BrokenCase{"no_frames", [] { return WithSpec([](AviSpec& s) { s.frames.clear(); }); }, AviStatus::NoFrames,
                   "no video frame"},
        BrokenCase{"frames_of_another_stream", [] { return WithSpec([](AviSpec& s) { s.frameCode = "01db"; }); },
                   AviStatus::NoFrames, "no video frame"},
        BrokenCase{"lists_nested_too_deep", [] { return WithSpec([](AviSpec& s) { s.recNesting = 6; }); },
                   AviStatus::BadHeader, "nested"},
        BrokenCase{"uncompressed_frame_short", [] { return WithSpec([](AviSpec& s) { s.frames = {{1, 2, 3}}; }); },
                   AviStatus::BadFrame, "frame 0 holds 3 bytes, needs 8"},
        BrokenCase{"rle8_run_past_line_end", [] { return Rle8({5, 1, 0, 1}); }, AviStatus::BadFrame,
                   "run past the end of line 0"},
        BrokenCase{"rle8_run_above_the_top", [] { return Rle8({0, 0, 0, 0, 1, 1, 0, 1}); }, AviStatus::BadFrame,
                   "end of line 2"},
        BrokenCase{"rle8_literals_past_line_end", [] { return Rle8({2, 1, 0, 3, 1, 1, 1, 0}); },
                   AviStatus::BadFrame, "literal pixels past"},
        BrokenCase{"rle8_literals_cut_short", [] { return Rle8({0, 4, 1, 1}); }, AviStatus::BadFrame,
                   "cut short"},
        BrokenCase{"rle8_move_out_of_frame", [] { return Rle8({0, 2, 9, 0}); }, AviStatus::BadFrame,
                   "out of the frame"},
        BrokenCase{"rle8_move_cut_short", [] { return Rle8({0, 2, 1}); }, AviStatus::BadFrame, "move cut short"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// The clip the build draws for the main dialog.
class CogsClip : public testing::Test {
 protected:
  // The assertion is fatal, so a clip that does not open stops the test before its body runs. Each
  // test gets a fresh fixture and so its own reader.
  void SetUp() override { ASSERT_EQ(m_reader.Open(COGS_CLIP), AviStatus::Ok) << m_reader.Problem(); }
  AviReader m_reader;
};

TEST_F(CogsClip, IsASmallRepeatingClipOfTurningCogs) {
  EXPECT_EQ(m_reader.Width(), 96);
  EXPECT_EQ(m_reader.Height(), 48);
  EXPECT_EQ(m_reader.FrameCount(), 16);
  // 15 frames a second: 1000000 / 15 = 66666.67, rounded up.
  EXPECT_EQ(m_reader.MicrosecondsPerFrame(), 66667u);

  std::vector<std::vector<uint32_t>> frames;
  // Decoded in order, each on top of the one before; these copies are the reference for the
  // out-of-order checks at the end.
  for (int i = 0; i < m_reader.FrameCount(); ++i) frames.push_back(Decode(m_reader, i));
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto& frame = frames[i];
    // The background is keyed out, corners and the large cog's hub included;
    // the cogs themselves are opaque.
    EXPECT_EQ(frame.front(), 0u);
    EXPECT_EQ(frame.back(), 0u);
    // Pixels are addressed as row * width + column, so this is row 24, column 38.
    EXPECT_EQ(frame[24 * 96 + 38], 0u) << "hub of frame " << i;
    // Ten pixels right of the hub's centre; the shift leaves only the alpha byte.
    EXPECT_EQ(frame[24 * 96 + 38 + 10] >> 24, 0xFFu) << "body of frame " << i;
    size_t opaque = 0;
    for (uint32_t pixel : frame) opaque += pixel != 0;
    // Of 4608 pixels, more than 921 and fewer than 2304 must be opaque. That catches both a blank
    // frame and one whose background was not keyed out. The comparison below wraps around, so
    // frame 0 is held against the last frame and the clip may not pause where it repeats.
    EXPECT_GT(opaque, frame.size() / 5);
    EXPECT_LT(opaque, frame.size() / 2);
    // Every frame moves on from the one before.
    EXPECT_NE(frame, frames[(i + frames.size() - 1) % frames.size()]) << "frame " << i;
  }
  // Out of order gives the same frames.
  EXPECT_EQ(Decode(m_reader, 9), frames[9]);
  // Both requests go backwards, from 15 to 9 and from 9 to 3, so each makes the reader clear its
  // picture and decode again from frame 0.
  EXPECT_EQ(Decode(m_reader, 3), frames[3]);
}

TEST_F(CogsClip, CutAnywhereIsRefusedNotCrashed) {
  std::vector<uint8_t> whole;
  std::ifstream in(COGS_CLIP, std::ios::binary);
  whole.assign(std::istreambuf_iterator<char>(in), {});
  // If the file could not be read, the vector would be empty and the loop below would check
  // nothing.
  ASSERT_GT(whole.size(), 1000u);
  // Begins with an empty file and stops short of the whole one, which would open. The odd step
  // makes the cuts fall on even and odd offsets alike.
  for (size_t keep = 0; keep < whole.size(); keep += 97) {
    AviReader reader;
    std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
    EXPECT_NE(reader.Open(part), AviStatus::Ok) << keep;
    EXPECT_FALSE(reader.Problem().empty()) << keep;
  }
}

}  // namespace

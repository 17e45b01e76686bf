#include "scanner/scan_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "scanner/access_library.h"
#include "testsupport/run_length.h"
#include "testsupport/scripted_scanner.h"
#include "testsupport/simulated_scanner.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Scan-like bytes: flat stretches that the run-length form repeats, and noise
// that it must copy literally.
Bytes ScanBytes(size_t count, uint32_t seed = 1) {
  Bytes bytes(count);
  uint32_t state = seed;
  for (size_t i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes[i] = (i / 700) % 2 == 0 ? static_cast<uint8_t>(state >> 24) : static_cast<uint8_t>(i / 700);
  }
  return bytes;
}

StagingBuffer BufferHolding(const Bytes& bytes) {
  StagingBuffer buffer;
  std::memcpy(buffer.bytes, bytes.data(), bytes.size());
  buffer.free = kStagingBufferSize - bytes.size();
  return buffer;
}

struct Decoded {
  ScannerStatus status;
  Bytes line;
  size_t consumed;
};

Decoded DecodeOne(int16_t compression, size_t bytesPerLine, const Bytes& encoded) {
  StagingBuffer buffer = BufferHolding(encoded);
  LineProgress progress;
  Bytes line(bytesPerLine, 0xEE);
  size_t delivered = 0;
  const ScannerStatus status =
      DecodeLine(compression, bytesPerLine, buffer, progress, line, delivered);
  return {status, line, buffer.readPosition};
}

TEST(DecodeLineTest, RunLengthExamples) {
  Decoded d = DecodeOne(1, 8, {0xFD, 0x00, 0x03, 0x11, 0x22, 0x33, 0x44});
  EXPECT_EQ(d.status, SCN_OK);
  EXPECT_EQ(d.line, (Bytes{0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(d.consumed, 7u);

  // Seven copies asked for, three dropped at the end of the line.
  d = DecodeOne(1, 4, {0xFA, 0x7F, 0x99});
  EXPECT_EQ(d.status, SCN_OK);
  EXPECT_EQ(d.line, (Bytes{0x7F, 0x7F, 0x7F, 0x7F}));
  EXPECT_EQ(d.consumed, 2u);

  Bytes literal = {0x80};
  const Bytes data = ScanBytes(129);
  literal.insert(literal.end(), data.begin(), data.end());
  d = DecodeOne(1, 129, literal);
  EXPECT_EQ(d.status, SCN_OK);
  EXPECT_EQ(d.line, data);
  EXPECT_EQ(d.consumed, 130u);
}

TEST(DecodeLineTest, LiteralRunPastItsLineIsBadData) {
  // Six literal bytes announced for a line of four.
  EXPECT_EQ(DecodeOne(1, 4, {0x05, 1, 2, 3, 4, 5, 6}).status, SCN_BAD_DATA);
  // The same after part of the line is done.
  EXPECT_EQ(DecodeOne(1, 4, {0xFE, 9, 0x02, 1, 2, 3}).status, SCN_BAD_DATA);
  EXPECT_EQ(DecodeOne(0, 0, {1, 2}).status, SCN_BAD_DATA);
}

struct SplitCase {
  const char* name;
  Bytes encoded;
  Bytes expected;
};

// The encoded line of `runs`: a length below 0 is a repeat of that many
// copies, else a literal of that many bytes.
SplitCase LineOfRuns(const char* name, std::initializer_list<int> runs) {
  SplitCase c{name, {}, {}};
  uint8_t value = 1;
  for (int run : runs) {
    if (run < 0) {
      c.encoded.insert(c.encoded.end(), {static_cast<uint8_t>(257 + run), value});
      c.expected.insert(c.expected.end(), static_cast<size_t>(-run), value++);
    } else {
      c.encoded.push_back(static_cast<uint8_t>(run - 1));
      for (int i = 0; i < run; ++i) {
        c.encoded.push_back(value);
        c.expected.push_back(value++);
      }
    }
  }
  return c;
}

class LineSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitTest, LineFinishesAcrossRefills) {
  // Split inside a literal run, between a repeat header and its byte, and
  // between runs: the line comes out the same every way, and each part is
  // taken whole.
  const SplitCase& c = GetParam();
  for (size_t split = 1; split < c.encoded.size(); ++split) {
    StagingBuffer buffer = BufferHolding(Bytes(c.encoded.begin(), c.encoded.begin() + split));
    LineProgress progress;
    Bytes line(c.expected.size(), 0);
    size_t delivered = 0;
    ASSERT_EQ(DecodeLine(1, line.size(), buffer, progress, line, delivered), SCN_NEED_DATA) << split;
    EXPECT_EQ(delivered, 0u);
    ASSERT_EQ(buffer.Unread(), 0u) << split;
    buffer = BufferHolding(Bytes(c.encoded.begin() + split, c.encoded.end()));
    ASSERT_EQ(DecodeLine(1, line.size(), buffer, progress, line, delivered), SCN_OK) << split;
    EXPECT_EQ(line, c.expected) << split;
    EXPECT_EQ(delivered, line.size());
    EXPECT_EQ(buffer.Unread(), 0u) << split;
    EXPECT_FALSE(progress.Started());
  }
}

// Short runs, and the longest runs in a line long enough to be decoded in
// whole pieces, two runs at a time.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineSplitTest,
    testing::Values(LineOfRuns("Short", {3, -4, 1}),
                    LineOfRuns("Long", {129, 100, -128, 50, -3, 129, 17, -16, -17, 33, 129})),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(DecodeLineTest, FullDestinationTakesNothing) {
  StagingBuffer buffer = BufferHolding({1, 2, 3, 4});
  LineProgress progress;
  Bytes destination(6);
  size_t delivered = 4;
  EXPECT_EQ(DecodeLine(0, 4, buffer, progress, destination, delivered), SCN_OUTPUT_FULL);
  EXPECT_EQ(buffer.Unread(), 4u);
  EXPECT_EQ(delivered, 4u);
}

// One view on a simulated scanner whose scan sends `sent`.
class OneViewTransfer : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(BindScannerLibrary(), SCN_OK); }
  void Scan(int compression, long bytesPerLine, const Bytes& sent) {
    m_scanner.values[10308] = compression;
    m_scanner.values[1025] = bytesPerLine;
    m_scanner.scanData = sent;
  }
  SimulatedScanner m_scanner;
};

struct ChunkCase {
  int32_t bytesPerLine;
  int32_t lines;
};

class ChunkingTest : public OneViewTransfer, public testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkingTest, WholeLinesUpTo60000BytesARead) {
  const ChunkCase& c = GetParam();
  const Bytes image = ScanBytes(static_cast<size_t>(c.bytesPerLine) * c.lines);
  Scan(0, c.bytesPerLine, image);
  Bytes destination(image.size());
  EXPECT_EQ(ReadChunked(c.bytesPerLine, destination.data(), c.lines, kStartScanRow), MR_OKAY);
  EXPECT_TRUE(destination == image);
  EXPECT_EQ(m_scanner.scansStarted, 1);
  EXPECT_LE(m_scanner.largestReadAsked, kChunkLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ChunkingTest,
    testing::Values(ChunkCase{300, 200}, ChunkCase{300, 201}, ChunkCase{7650, 20},
                    // Bytes per line past 16 bits signed, and lines past a chunk.
                    ChunkCase{61200, 3}, ChunkCase{150000, 2}, ChunkCase{1, 0}));

TEST(ChunkReadsTest, ReadsAskForWholeLineChunks) {
  // The reads asked for, on a scripted scanner that answers each in full.
  struct Case {
    int32_t bytesPerLine;
    int32_t lines;
    std::vector<int> reads;
  };
  const Case cases[] = {
      {300, 200, {60000}},
      {300, 201, {60000, 300}},
      {7650, 20, {53550, 53550, 45900}},
      {61200, 2, {60000, 1200, 60000, 1200}},
  };
  for (const Case& c : cases) {
    ScriptedScanner scanner;
    ASSERT_EQ(BindScannerLibrary(), SCN_OK);
    scanner.Answer(Esc("*s257d0V"));
    scanner.Answer(Esc("*s10308p0V"));
    scanner.Answer(Esc("*s1025d" + std::to_string(c.bytesPerLine) + "V"));
    for (int read : c.reads) {
      scanner.Answer(std::string(static_cast<size_t>(read), 'x'));
    }
    Bytes destination(static_cast<size_t>(c.bytesPerLine) * c.lines);
    EXPECT_EQ(ReadChunked(c.bytesPerLine, destination.data(), c.lines, kStartScanRow), MR_OKAY)
        << c.bytesPerLine;
    const std::vector<int> asked(scanner.readCapacities.begin() + 3, scanner.readCapacities.end());
    EXPECT_EQ(asked, c.reads) << c.bytesPerLine << " x " << c.lines;
    EXPECT_EQ(scanner.Writes().back(), Esc("*f0S"));
  }
}

TEST_F(OneViewTransfer, SmallReadsStillFillEveryLine) {
  const Bytes image = ScanBytes(7650 * 9);
  Scan(0, 7650, image);
  m_scanner.largestRead = 1000;
  Bytes destination(image.size());
  EXPECT_EQ(ReadChunked(7650, destination.data(), 9, kStartScanRow), MR_OKAY);
  EXPECT_TRUE(destination == image);
}

TEST_F(OneViewTransfer, MissingBytesFailTheScan) {
  struct Case {
    int32_t bytesPerLine;
    int32_t lines;
    size_t missing;
  };
  // A chunk one byte short; the last chunk short; a transfer in one read
  // short; a scanner that sends nothing at all.
  for (const Case c : {Case{300, 201, 301}, Case{300, 201, 1}, Case{300, 10, 1}, Case{300, 10, 3000}}) {
    const size_t size = static_cast<size_t>(c.bytesPerLine) * c.lines;
    Scan(0, c.bytesPerLine, ScanBytes(size - c.missing));
    Bytes destination(size);
    EXPECT_EQ(ReadChunked(c.bytesPerLine, destination.data(), c.lines, kStartScanRow),
              MR_SCAN_FAILED)
        << c.lines << " lines, " << c.missing << " missing";
  }
}

// A scan that stops short: the scanner's error stack, read afterwards, names
// the reason a user can act on, or the scan simply failed.
struct StopCase {
  const char* name;
  int32_t lines;                   // 10 travel in one read, 201 in chunks
  std::vector<std::string> stack;  // answers to the error-stack inquiries
  MRESULT expected;
  bool insideARunLengthLine = false;  // else whole uncompressed lines are short
};

class ShortScanTest : public testing::TestWithParam<StopCase> {};

TEST_P(ShortScanTest, TheScannersReasonOrScanFailed) {
  const StopCase& c = GetParam();
  ScriptedScanner scanner;
  ASSERT_EQ(BindScannerLibrary(), SCN_OK);
  scanner.Answer(Esc("*s257d0V"));
  scanner.Answer(Esc(c.insideARunLengthLine ? "*s10308p1V" : "*s10308p0V"));
  scanner.Answer(Esc("*s1025d300V"));
  // Run-length data: a literal run of 129 bytes, less than half a line.
  scanner.Answer(c.insideARunLengthLine ? "\x80" + std::string(129, 'x') : std::string(1000, 'x'));
  scanner.Answer("");  // the scanner stops sending
  for (const std::string& answer : c.stack) {
    scanner.Answer(Esc(answer));
  }
  Bytes destination(size_t{300} * c.lines);
  EXPECT_EQ(ReadChunked(300, destination.data(), c.lines, kStartScanRow), c.expected);
  EXPECT_EQ(scanner.UnreadAnswers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, ShortScanTest,
    testing::Values(StopCase{"LidOpen", 10, {"*s257d1V", "*s261d1027V"}, MR_LID_OPEN},
                    StopCase{"LidOpenChunked", 201, {"*s257d1V", "*s261d1027V"}, MR_LID_OPEN},
                    StopCase{"FeederJammed", 10, {"*s257d1V", "*s261d1024V"}, MR_FEEDER_JAMMED},
                    StopCase{"FeederEmpty", 201, {"*s257d1V", "*s261d1026V"}, MR_FEEDER_EMPTY},
                    // A stray command's error is no reason for missing data.
                    StopCase{"CommandError", 10, {"*s257d1V", "*s261d0V"}, MR_SCAN_FAILED},
                    StopCase{"EmptyStack", 201, {"*s257d0V"}, MR_SCAN_FAILED},
                    StopCase{"StackUnreadable", 10, {}, MR_SCAN_FAILED},
                    StopCase{"LidOpenInsideALine", 10, {"*s257d1V", "*s261d1027V"}, MR_LID_OPEN, true},
                    StopCase{"LidOpenInsideALineChunked", 201, {"*s257d1V", "*s261d1027V"},
                             MR_LID_OPEN, true},
                    StopCase{"FeederJammedInsideALine", 10, {"*s257d1V", "*s261d1024V"},
                             MR_FEEDER_JAMMED, true},
                    // Without a reason of the scanner's the line simply ended.
                    StopCase{"EmptyStackInsideALine", 10, {"*s257d0V"}, MR_SCANNER_FAILED, true}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(OneViewTransfer, FailedReadIsNoScanner) {
  Scan(0, 300, ScanBytes(300));
  m_scanner.scanReadsFail = true;
  Bytes destination(300 * 300);
  EXPECT_EQ(ReadChunked(300, destination.data(), 300, kStartScanRow), MR_NO_SCANNER);
  size_t delivered = 99;
  EXPECT_EQ(ReadScanData(kStartScanRow, destination, delivered), SCN_IO_ERROR);
  EXPECT_EQ(delivered, 0u);
}

TEST_F(OneViewTransfer, NegativeSizesAreRefused) {
  Bytes destination(16);
  EXPECT_EQ(ReadChunked(-4336, destination.data(), 2, kStartScanRow), MR_LOGIC_ERROR);
  EXPECT_EQ(ReadChunked(4, destination.data(), -1, kStartScanRow), MR_LOGIC_ERROR);
  EXPECT_EQ(m_scanner.scansStarted, 0);
}

struct RunLengthCase {
  long bytesPerLine;
  int32_t lines;
};

class RunLengthTransfer : public OneViewTransfer,
                          public testing::WithParamInterface<RunLengthCase> {};

TEST_P(RunLengthTransfer, ArrivesWholeThroughTheStagingBuffer) {
  const RunLengthCase& c = GetParam();
  const size_t lineBytes = static_cast<size_t>(c.bytesPerLine);
  const Bytes image = ScanBytes(lineBytes * c.lines, 7);
  Scan(1, c.bytesPerLine, EncodeRunLength(image, lineBytes));
  Bytes destination(image.size());
  EXPECT_EQ(ReadChunked(static_cast<int32_t>(lineBytes), destination.data(), c.lines,
                        kStartScanRow),
            MR_OKAY);
  EXPECT_TRUE(destination == image);
  EXPECT_LE(m_scanner.largestReadAsked, kStagingBufferSize);
}

// Lines shorter than the buffer, lines longer than it (600 dpi colour), and
// lines past 16 bits signed and past a chunk.
INSTANTIATE_TEST_SUITE_P(Sizes, RunLengthTransfer,
                         testing::Values(RunLengthCase{300, 201}, RunLengthCase{7650, 20},
                                         RunLengthCase{15300, 9}, RunLengthCase{61200, 2}));

TEST_F(OneViewTransfer, EveryRunLengthAtEveryPlace) {
  // Literal runs of 1 to 129 bytes, each followed by a repeat run of 1 to 128
  // copies, the lengths in a different order on each line, so that every run
  // starts at many places of the line and of the staging buffer. The last
  // run of each line asks for more copies than the line has room for.
  constexpr size_t kLines = 5;
  std::vector<size_t> lengths(129);
  for (size_t i = 0; i < lengths.size(); ++i) lengths[i] = i + 1;
  Bytes image;
  Bytes sent;
  size_t lineBytes = 0;
  uint32_t noise = 5;
  for (size_t line = 0; line < kLines; ++line) {
    std::rotate(lengths.begin(), lengths.begin() + 37, lengths.end());
    const size_t start = image.size();
    for (size_t length : lengths) {
      sent.push_back(static_cast<uint8_t>(length - 1));
      for (size_t i = 0; i < length; ++i) {
        noise = noise * 1664525u + 1013904223u;
        sent.push_back(static_cast<uint8_t>(noise >> 24));
        image.push_back(sent.back());
      }
      const size_t copies = length % 128 + 1;
      const auto value = static_cast<uint8_t>(length);
      sent.push_back(static_cast<uint8_t>(257 - copies));
      sent.push_back(value);
      image.insert(image.end(), copies, value);
    }
    // The line ends three copies before the last repeat does: they are dropped.
    image.erase(image.end() - 3, image.end());
    lineBytes = image.size() - start;
  }
  Scan(1, static_cast<long>(lineBytes), sent);
  Bytes destination(image.size());
  EXPECT_EQ(ReadChunked(static_cast<int32_t>(lineBytes), destination.data(), kLines, kStartScanRow),
            MR_OKAY);
  EXPECT_TRUE(destination == image);
}

TEST_F(OneViewTransfer, LinesEndingWithTheBufferedBytesAreNotTheEnd) {
  // Each 8192-byte line is 64 repeat runs: 128 encoded bytes, so every 64th
  // line ends exactly where a full buffer does.
  Bytes image(8192 * 100);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i / 128);
  Scan(1, 8192, EncodeRunLength(image, 8192));
  Bytes destination(image.size());
  EXPECT_EQ(ReadChunked(8192, destination.data(), 100, kStartScanRow), MR_OKAY);
  EXPECT_TRUE(destination == image);
}

TEST_F(OneViewTransfer, StreamEndingWithAFullBufferLeavesNothingBehind) {
  // Every read fills the buffer, so the decoder leaves the runs at its end
  // for the next read; the last read brings nothing, and they must still be
  // decoded. Each line is 128 units of a 5-byte literal and a 4-copy repeat,
  // 1024 encoded bytes: the streams end exactly with a full buffer.
  for (size_t lines : {8u, 16u}) {
    Bytes image;
    Bytes sent;
    for (size_t unit = 0; unit < lines * 128; ++unit) {
      const auto value = static_cast<uint8_t>(unit * 7);
      sent.insert(sent.end(), {4, value, static_cast<uint8_t>(value + 1), value, 3, 1, 257 - 4, value});
      image.insert(image.end(), {value, static_cast<uint8_t>(value + 1), value, 3, 1});
      image.insert(image.end(), 4, value);
    }
    ASSERT_EQ(sent.size() % kStagingBufferSize, 0u);
    Scan(1, 1152, sent);
    Bytes destination(image.size());
    EXPECT_EQ(ReadChunked(1152, destination.data(), static_cast<int32_t>(lines), kStartScanRow),
              MR_OKAY)
        << lines;
    EXPECT_TRUE(destination == image) << lines;
  }
}

TEST_F(OneViewTransfer, BrokenRunLengthDataGiveClearCodes) {
  Bytes destination(8 * 3);
  // A literal run that runs past its line.
  Scan(1, 8, {0x09, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(ReadChunked(8, destination.data(), 3, kStartScanRow), MR_SCAN_DATA_CORRUPTED);
  // The stream ends inside the second line.
  Scan(1, 8, {0xF9, 1, 0xFD, 2});
  EXPECT_EQ(ReadChunked(8, destination.data(), 3, kStartScanRow), MR_SCANNER_FAILED);
  // The stream ends after a whole line: lines are missing.
  Scan(1, 8, {0xF9, 1});
  EXPECT_EQ(ReadChunked(8, destination.data(), 3, kStartScanRow), MR_SCAN_FAILED);
  // Silence.
  Scan(1, 8, {});
  EXPECT_EQ(ReadChunked(8, destination.data(), 3, kStartScanRow), MR_SCAN_FAILED);
  // A scanner that claims lines of no bytes.
  Scan(1, 0, {0xF9, 1});
  EXPECT_EQ(ReadChunked(8, destination.data(), 3, kStartScanRow), MR_SCAN_DATA_CORRUPTED);
}

// The simulated scanner behind a library whose scan-data read number `spoiled`
// (counting from 0 the reads asking for `readSize` bytes) also changes the
// byte before its buffer: the end of the chunk before, which already landed.
class SpoilingLoader final : public ScannerLibraryLoader {
 public:
  SpoilingLoader(SimulatedScanner& scanner, int readSize, int spoiled)
      : m_scanner(scanner), m_readSize(readSize), m_spoiled(spoiled) {}
  std::unique_ptr<ScannerLibrary> Load() override { return std::make_unique<Library>(*this); }
  bool LoadLastingReference() override { return true; }

 private:
  class Library final : public ScannerLibrary {
   public:
    explicit Library(SpoilingLoader& loader) : m_loader(loader) {}
    int CheckOutScanner(int) override { return 1; }
    int WriteToScanner(const char* bytes, int count) override {
      return m_loader.m_scanner.Write(bytes, count);
    }
    int ReadFromScanner(char* buffer, int capacity, int) override {
      const int got = m_loader.m_scanner.Read(buffer, capacity);
      if (capacity == m_loader.m_readSize && m_loader.m_reads++ == m_loader.m_spoiled) {
        buffer[-1] = static_cast<char>(buffer[-1] + 1);
      }
      return got;
    }

   private:
    SpoilingLoader& m_loader;
  };

  SimulatedScanner& m_scanner;
  int m_readSize;
  int m_spoiled;
  int m_reads = 0;
};

TEST_F(OneViewTransfer, ChunkChangedByALaterReadIsCorrupted) {
  // 600 lines of 300 bytes: three chunks of 60000 bytes. A read that changes
  // the chunk before it spoils the transfer, the last one as well; the first
  // read's stray byte lies outside the destination.
  const Bytes image = ScanBytes(300 * 600, 9);
  struct Case {
    int spoiled;
    MRESULT expected;
  };
  for (const Case c : {Case{0, MR_OKAY}, Case{1, MR_SCAN_DATA_CORRUPTED},
                       Case{2, MR_SCAN_DATA_CORRUPTED}}) {
    Scan(0, 300, image);
    InstallScannerLibraryLoader(std::make_unique<SpoilingLoader>(m_scanner, 60000, c.spoiled));
    ASSERT_EQ(BindScannerLibrary(), SCN_OK);
    Bytes destination(image.size() + 1);
    EXPECT_EQ(ReadChunked(300, destination.data() + 1, 600, kStartScanRow), c.expected)
        << c.spoiled;
  }
}

TEST_F(OneViewTransfer, LineUnderWayNeverPassesANewDestination) {
  // The stream ends inside the second line; later bytes for it find a
  // destination too small for the line: nothing is written past it.
  Scan(1, 8, {0xF9, 1, 0xFD, 2});
  Bytes first(24);
  size_t delivered = 0;
  ASSERT_EQ(ReadScanData(kStartScanRow, first, delivered), SCN_END_OF_DATA);
  EXPECT_EQ(delivered, 8u);
  m_scanner.scanData.insert(m_scanner.scanData.end(), {0xFD, 3});
  Bytes small(4, 0xEE);
  EXPECT_EQ(ReadScanData(kContinueScan, small, delivered), SCN_OK);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(small, Bytes(4, 0xEE));
}

TEST_F(OneViewTransfer, LeftoverBytesCarryIntoTheNextCall) {
  const Bytes image = ScanBytes(300 * 4, 3);
  Scan(1, 300, EncodeRunLength(image, 300));
  Bytes destination(image.size());
  size_t delivered = 0;
  ASSERT_EQ(ReadScanData(kStartScanRow, {destination.data(), 600}, delivered), SCN_OK);
  EXPECT_EQ(delivered, 600u);
  ASSERT_EQ(ReadScanData(kContinueScan, {destination.data() + 600, 600}, delivered), SCN_OK);
  EXPECT_EQ(delivered, 600u);
  EXPECT_TRUE(destination == image);
  EXPECT_EQ(m_scanner.scansStarted, 1);
}

TEST_F(OneViewTransfer, NullCompressionAnswerMeansUncompressed) {
  const Bytes image = ScanBytes(40);
  Scan(0, 10, image);
  m_scanner.values.erase(10308);  // answered "N"
  Bytes destination(40);
  EXPECT_EQ(ReadChunked(10, destination.data(), 4, kStartScanRow), MR_OKAY);
  EXPECT_TRUE(destination == image);
}

TEST_F(OneViewTransfer, TenBitSamplesBecomeLittleEndianWordsTimes64) {
  // Grey 16-bit, 3 x 2: the scanner sends 10-bit values most significant byte first.
  const std::vector<uint16_t> values = {0, 1, 511, 512, 1023, 700};
  Bytes sent;
  for (uint16_t v : values) {
    sent.push_back(static_cast<uint8_t>(v >> 8));
    sent.push_back(static_cast<uint8_t>(v & 0xFF));
  }
  Scan(0, 6, sent);
  MBitmap bitmap;
  bitmap.SetPixelType(BITMAPTYPE_GRAY);
  bitmap.SetBitsPerSample(16);
  bitmap.SetWidth(3);
  bitmap.SetHeight(2);
  ASSERT_EQ(bitmap.AllocateData(), MR_OKAY);
  ASSERT_EQ(ReadIntoBitmap(bitmap, kStartScanRow), MR_OKAY);
  for (int i = 0; i < 6; ++i) {
    bitmap.SetPosition(i % 3, i / 3);
    EXPECT_EQ(bitmap.GetSample(0), values[i] * 64) << i;
  }
}

TEST(ByteSumTest, WrapsAt32BitsAndCountsEveryByte) {
  for (size_t size : {0u, 1u, 7u, 8u, 1023u, 1024u, 1025u, 100001u}) {
    const Bytes bytes = ScanBytes(size, static_cast<uint32_t>(size));
    uint32_t expected = 0;
    for (uint8_t b : bytes) expected += b;
    EXPECT_EQ(ByteSum(bytes.data(), bytes.size()), expected) << size;
  }
  const Bytes full(20000000, 0xFF);  // 5.1e9: past 32 bits
  EXPECT_EQ(ByteSum(full.data(), full.size()), static_cast<uint32_t>(uint64_t{20000000} * 255));
}

// Two views on a simulated two-view scanner. Every line is one byte whose
// value is its place in the stream, so each view shows which lines it got.
class TwoViewTransfer : public testing::Test {
 protected:
  void SetUp() override {
    m_scanner.SetModel(10);
    ASSERT_EQ(BindScannerLibrary(), SCN_OK);
  }
  void Views(int yResolution0, int yResolution1, int compression = 0, long bytesPerLine = 1) {
    m_scanner.values[10324] = yResolution0;
    m_scanner.secondView[10324] = yResolution1;
    m_scanner.values[10308] = m_scanner.secondView[10308] = compression;
    m_scanner.values[1025] = m_scanner.secondView[1025] = bytesPerLine;
  }
  SimulatedScanner m_scanner;
};

struct InterleaveCase {
  int yResolution0;
  int yResolution1;
  Bytes view0;  // the places in the stream of each view's lines
  Bytes view1;
};

class InterleaveTest : public TwoViewTransfer, public testing::WithParamInterface<InterleaveCase> {};

TEST_P(InterleaveTest, LinesGoToTheirViewsInPlanOrder) {
  const InterleaveCase& c = GetParam();
  Views(c.yResolution0, c.yResolution1);
  Bytes stream(c.view0.size() + c.view1.size());
  for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i);
  m_scanner.scanData = stream;
  Bytes view0(c.view0.size());
  Bytes view1(c.view1.size());
  size_t delivered0 = 0;
  size_t delivered1 = 0;
  ASSERT_EQ(ReadTwoViews(kStartScanRow, view0, delivered0, view1, delivered1), SCN_OK);
  EXPECT_EQ(view0, c.view0);
  EXPECT_EQ(view1, c.view1);
  EXPECT_EQ(delivered0, c.view0.size());
  EXPECT_EQ(delivered1, c.view1.size());
  EXPECT_EQ(m_scanner.Value(10462), 0);  // the view type as it was
}

INSTANTIATE_TEST_SUITE_P(
    Resolutions, InterleaveTest,
    testing::Values(
        // 0, 1, 0, 1, ...
        InterleaveCase{300, 300, {0, 2, 4}, {1, 3, 5}},
        // 0, 1, 1, 0, 1, 1, ...
        InterleaveCase{150, 300, {0, 3}, {1, 2, 4, 5}},
        // 1, 0, 1, 1, 1, 0, ...
        InterleaveCase{100, 300, {1, 5}, {0, 2, 3, 4, 6, 7}},
        // 0, 1, 0, 0, 1, ...
        InterleaveCase{600, 300, {0, 2, 3, 5}, {1, 4}},
        // Once a view has all its lines, the other sends the rest: views
        // whose resolutions are no whole ratio apart, or whose windows differ.
        InterleaveCase{200, 300, {0, 2}, {1, 3, 4, 5}},
        InterleaveCase{300, 300, {0, 2, 4, 5}, {1, 3}},
        InterleaveCase{150, 300, {0, 3, 4}, {1, 2}}));

TEST(PlanInterleaveTest, PeriodsAndStarts) {
  const InterleavePlan third = PlanInterleave(100, 300);
  EXPECT_EQ(third.period[1], 3);
  EXPECT_EQ(third.counter[1], 2);
  EXPECT_EQ(third.current, 1);
  const InterleavePlan half = PlanInterleave(600, 300);
  EXPECT_EQ(half.period[0], 2);
  EXPECT_EQ(half.counter[0], 1);
  EXPECT_EQ(half.current, 0);
}

TEST_F(TwoViewTransfer, RunLengthViewsOfDifferentLineLengths) {
  Views(300, 300, 1, 5000);
  m_scanner.secondView[1025] = 9000;  // longer than the staging buffer
  const Bytes image0 = ScanBytes(5000 * 3, 1);
  const Bytes image1 = ScanBytes(9000 * 3, 2);
  Bytes stream;
  for (int line = 0; line < 3; ++line) {
    AppendRunLengthLine(std::span(image0).subspan(line * 5000, 5000), stream);
    AppendRunLengthLine(std::span(image1).subspan(line * 9000, 9000), stream);
  }
  m_scanner.scanData = stream;
  Bytes view0(image0.size());
  Bytes view1(image1.size());
  size_t delivered0 = 0;
  size_t delivered1 = 0;
  ASSERT_EQ(ReadTwoViews(kStartScanRow, view0, delivered0, view1, delivered1), SCN_OK);
  EXPECT_TRUE(view0 == image0);
  EXPECT_TRUE(view1 == image1);
  EXPECT_LE(m_scanner.largestReadAsked, kStagingBufferSize);
}

TEST_F(TwoViewTransfer, UncompressedLinesFillingTheBufferExactly) {
  Views(300, 300, 0, 4096);
  const Bytes stream = ScanBytes(4096 * 8, 5);
  m_scanner.scanData = stream;
  Bytes view0(4096 * 4);
  Bytes view1(4096 * 4);
  size_t delivered0 = 0;
  size_t delivered1 = 0;
  ASSERT_EQ(ReadTwoViews(kStartScanRow, view0, delivered0, view1, delivered1), SCN_OK);
  EXPECT_EQ(delivered0, view0.size());
  EXPECT_EQ(delivered1, view1.size());
  EXPECT_TRUE(std::equal(view1.begin(), view1.begin() + 4096, stream.begin() + 4096));
}

TEST_F(TwoViewTransfer, PlanFailuresAreStatus8) {
  Bytes view0(4);
  Bytes view1(4);
  size_t delivered0 = 0;
  size_t delivered1 = 0;
  Views(0, 300);  // no resolution
  EXPECT_EQ(ReadTwoViews(kStartScanRow, view0, delivered0, view1, delivered1), 8);
  Views(300, -300);
  EXPECT_EQ(ReadTwoViews(kStartScanRow, view0, delivered0, view1, delivered1), 8);
  Views(300, 300);
  m_scanner.secondView.erase(10308);
  m_scanner.values.erase(10308);  // compression answered "N"
  EXPECT_EQ(ReadTwoViews(kStartScanRow, view0, delivered0, view1, delivered1), 8);
  Views(300, 300);
  m_scanner.values[10466] = 1;
  EXPECT_EQ(ReadTwoViews(kStartScanRow, view0, delivered0, view1, delivered1), 8);
  EXPECT_EQ(StatusToResult(8), MR_LOGIC_ERROR);
  EXPECT_EQ(m_scanner.scansStarted, 0);
}

}  // namespace

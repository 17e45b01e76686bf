/*
 * Checks how commands are built and sent and how the scanner's answers are read back, with a
 * scripted scanner in place of the device. A test first queues answers or forced results, because
 * the call under test consumes them in order, then compares the status, the output values and the
 * exact bytes written. Numbers, data blocks, the error stack and downloads share one escape
 * syntax, and the parser is also run alone on a table of answers. Failures are checked for what
 * they leave undone too, such as no read after a failed write.
 */
#include "scanner/scanner_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/scripted_scanner.h"

namespace {

// A bound, checked-out scripted scanner.
class CommandTest : public testing::Test {
 protected:
  // The scripted scanner is a member, so it already exists when the library is bound here. A
  // failed ASSERT in SetUp keeps the test body from running.
  void SetUp() override { ASSERT_EQ(BindScannerLibrary(), SCN_OK); }
  ScriptedScanner m_scanner;
};

TEST_F(CommandTest, SendSetWritesTheCommandInOneWrite) {
  EXPECT_EQ(SendSet(8, 300), SCN_OK);
  EXPECT_EQ(SendSet(20, -5), SCN_OK);
  // The value goes out as signed decimal text, so -5 keeps its minus sign between the prefix and
  // the final letter.
  EXPECT_EQ(m_scanner.Writes(), (std::vector<std::string>{Esc("*a300R"), Esc("*a-5L")}));
  EXPECT_EQ(m_scanner.reads, 0);  // a set command gets no answer
}

TEST_F(CommandTest, SendSetWithoutSetTemplateSendsNothing) {
  for (int index : {51, 48, 74, 105, -1}) {
    EXPECT_EQ(SendSet(index, 1), SCN_NO_COMMAND) << index;
  }
  EXPECT_TRUE(m_scanner.Writes().empty());
}

TEST_F(CommandTest, ShortOrFailedWriteIsAnIoError) {
  // One result per write, in order. The set command is 7 bytes, the escape byte plus "*a300R", so
  // 3 is a short write. The -7 has the right size but the wrong sign and must fail too.
  m_scanner.writeResults = {3, -7, -7};
  EXPECT_EQ(SendSet(8, 300), SCN_IO_ERROR);
  EXPECT_EQ(SendSet(8, 300), SCN_IO_ERROR);
  int16_t value = 1;
  EXPECT_EQ(InquireNumber(8, 'R', value), SCN_IO_ERROR);
  EXPECT_EQ(value, 0);
  // An inquiry that did not go out gets no answer, so reading after the failed write would be
  // wrong.
  EXPECT_EQ(m_scanner.reads, 0);
}

TEST_F(CommandTest, InquireNumberReadsTheAnswer) {
  m_scanner.AnswerValue("10323", 300);
  int16_t value = 0;
  EXPECT_EQ(InquireNumber(8, 'R', value), SCN_OK);
  EXPECT_EQ(value, 300);
  EXPECT_EQ(m_scanner.Written(), Esc("*s10323R"));
  EXPECT_EQ(m_scanner.readCapacities, std::vector<int>{256});
}

TEST_F(CommandTest, InquireNumberAsksForMinimumAndMaximum) {
  // The answer repeats the parameter number but swaps the inquiry's final letter for one of its
  // own: R becomes p, L becomes k, H becomes g and E becomes d.
  m_scanner.Answer(Esc("*s10323k12V"));
  m_scanner.Answer(Esc("*s10323g1200V"));
  int16_t minimum = 0;
  int16_t maximum = 0;
  EXPECT_EQ(InquireNumber(8, 'L', minimum), SCN_OK);
  EXPECT_EQ(InquireNumber(8, 'H', maximum), SCN_OK);
  EXPECT_EQ(minimum, 12);
  EXPECT_EQ(maximum, 1200);
  EXPECT_EQ(m_scanner.Written(), Esc("*s10323L") + Esc("*s10323H"));
}

TEST_F(CommandTest, InquireNumberReadsDeviceParameters) {
  m_scanner.Answer(Esc("*s1025d7650V"));
  int16_t value = 0;
  // This row is asked with the final letter E although 'R' is passed, so the row decides the
  // letter here.
  EXPECT_EQ(InquireNumber(52, 'R', value), SCN_OK);
  EXPECT_EQ(value, 7650);
  EXPECT_EQ(m_scanner.Written(), Esc("*s1025E"));
}

TEST_F(CommandTest, InquireNumberRefusesRowsWithoutInquiryAndBlockRows) {
  // Rows 60 to 77 answer with blocks, so even 64 with its template is refused.
  for (int index : {96, 0, 74, 60, 64, 72, 77, 105, 1026}) {
    // Starting from 9 shows that a refused inquiry still writes 0.
    int16_t value = 9;
    EXPECT_EQ(InquireNumber(index, 'R', value), SCN_NO_COMMAND) << index;
    EXPECT_EQ(value, 0) << index;
  }
  EXPECT_TRUE(m_scanner.Writes().empty());
  EXPECT_EQ(m_scanner.reads, 0);
}

TEST_F(CommandTest, EmptyOrFailedReadIsAnIoError) {
  int16_t value = 9;
  EXPECT_EQ(InquireNumber(8, 'R', value), SCN_IO_ERROR);  // nothing answered
  EXPECT_EQ(value, 0);
  m_scanner.readResult = -3;
  value = 9;
  EXPECT_EQ(InquireNumber(8, 'R', value), SCN_IO_ERROR);
  EXPECT_EQ(value, 0);
}

TEST_F(CommandTest, ReadClaimingMoreThanItsCapacityIsAnIoError) {
  // One more than the 256 bytes InquireNumber asks for. Believing such a count would let the
  // parser run past the end of the read buffer.
  m_scanner.readResult = 257;
  int16_t value = 9;
  EXPECT_EQ(InquireNumber(8, 'R', value), SCN_IO_ERROR);
  EXPECT_EQ(value, 0);
}

// One call of ParseResponse. The name becomes part of the test's name, so it must be unique and
// made of letters and digits; value is what the output must hold afterwards, also on failure.
struct ParseCase {
  const char* name;
  std::string sent;
  std::string received;
  // V ends a plain number, W ends a length that is followed by that many data bytes.
  char terminator;
  ScannerStatus status;
  int16_t value;
};

class ParseResponseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseResponseTest, ChecksAndReadsTheAnswer) {
  const ParseCase& c = GetParam();
  // No case expects 123, so a failure that leaves the output alone is caught.
  int16_t value = 123;
  EXPECT_EQ(ParseResponse(c.sent, c.received, value, c.terminator), c.status);
  EXPECT_EQ(value, c.value);
}

// The same bytes that InquireNumber(8, 'R') writes.
const std::string kRow8 = Esc("*s10323R");

// An answer must match in parameter number, kind letter and terminator, in that order; bytes after
// the terminator are ignored. Numbers wrap to 16 bits without an error: 70000 - 65536 = 4464 and
// -40000 + 65536 = 25536. An N in the terminator's place means no value, even when digits stand
// before it, and a failed parse gives 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, ParseResponseTest,
    testing::Values(
        ParseCase{"Present", kRow8, Esc("*s10323p300V"), 'V', SCN_OK, 300},
        ParseCase{"Zero", kRow8, Esc("*s10323p0V"), 'V', SCN_OK, 0},
        ParseCase{"Negative", kRow8, Esc("*s10323p-45V"), 'V', SCN_OK, -45},
        ParseCase{"Minimum", Esc("*s10323L"), Esc("*s10323k12V"), 'V', SCN_OK, 12},
        ParseCase{"Maximum", Esc("*s10323H"), Esc("*s10323g1200V"), 'V', SCN_OK, 1200},
        ParseCase{"Device", Esc("*s1025E"), Esc("*s1025d2550V"), 'V', SCN_OK, 2550},
        ParseCase{"UPair", Esc("*s7U"), Esc("*s7t5V"), 'V', SCN_OK, 5},
        ParseCase{"WrapsTo16Bits", kRow8, Esc("*s10323p70000V"), 'V', SCN_OK, 4464},
        ParseCase{"WrapsNegative", kRow8, Esc("*s10323p-40000V"), 'V', SCN_OK, 25536},
        ParseCase{"SignWithoutDigits", kRow8, Esc("*s10323p-V"), 'V', SCN_OK, 0},
        ParseCase{"TrailingBytesIgnored", kRow8, Esc("*s10323p300Vxyz"), 'V', SCN_OK, 300},
        ParseCase{"BlockLength", Esc("*s3E"), Esc("*s3d5WZQ101"), 'W', SCN_OK, 5},
        ParseCase{"Null", kRow8, Esc("*s10323pN"), 'V', SCN_NULL_RESPONSE, 0},
        ParseCase{"NullAfterDigits", kRow8, Esc("*s10323p12N"), 'V', SCN_NULL_RESPONSE, 0},
        ParseCase{"OtherParameter", kRow8, Esc("*s10324p300V"), 'V', SCN_BAD_RESPONSE, 0},
        ParseCase{"WrongKindLetter", kRow8, Esc("*s10323k300V"), 'V', SCN_BAD_RESPONSE, 0},
        ParseCase{"WrongTerminator", kRow8, Esc("*s10323p300W"), 'V', SCN_BAD_RESPONSE, 0},
        ParseCase{"NoTerminator", kRow8, Esc("*s10323p300"), 'V', SCN_BAD_RESPONSE, 0},
        ParseCase{"CutShort", kRow8, Esc("*s103"), 'V', SCN_BAD_RESPONSE, 0},
        ParseCase{"EchoOnly", kRow8, kRow8, 'V', SCN_BAD_RESPONSE, 0},
        ParseCase{"Empty", kRow8, "", 'V', SCN_BAD_RESPONSE, 0},
        ParseCase{"Garbage", kRow8, "hello", 'V', SCN_BAD_RESPONSE, 0}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST_F(CommandTest, InquireNumberGivesNullAndWrongAnswersAsZero) {
  m_scanner.Answer(Esc("*s10323pN"));
  // A well-formed answer to parameter 10324 while 10323 is asked: the status must be a bad
  // response, not the value 300.
  m_scanner.AnswerValue("10324", 300);
  int16_t value = 9;
  EXPECT_EQ(InquireNumber(8, 'R', value), SCN_NULL_RESPONSE);
  EXPECT_EQ(value, 0);
  value = 9;
  EXPECT_EQ(InquireNumber(8, 'R', value), SCN_BAD_RESPONSE);
  EXPECT_EQ(value, 0);
}

class BlockTest : public CommandTest {
 protected:
  // Counts data bytes without the terminating zero that InquireBlock adds, so a buffer needs
  // kCapacity + 1 bytes.
  static constexpr int kCapacity = 8;
  char m_buffer[kCapacity + 1 + 4];  // 4 guard bytes that must stay untouched
  int16_t m_length = 99;

  void SetUp() override {
    // An override replaces the base SetUp, so without this call the library would not be bound.
    CommandTest::SetUp();
    std::memset(m_buffer, '#', sizeof m_buffer);
  }
  void ExpectGuardsUntouched() {
    // Index 8 belongs to the terminating zero, so the guards are 9 to 12.
    for (size_t i = kCapacity + 1; i < sizeof m_buffer; ++i) EXPECT_EQ(m_buffer[i], '#') << i;
  }
};

TEST_F(BlockTest, CopiesTheDataAfterTheLength) {
  m_scanner.AnswerBlock("3", "ZQ101");
  EXPECT_EQ(InquireBlock(64, m_buffer, kCapacity, m_length), SCN_OK);
  EXPECT_STREQ(m_buffer, "ZQ101");
  EXPECT_EQ(m_length, 5);
  EXPECT_EQ(m_scanner.Written(), Esc("*s3E"));
  // A single read fetches the length and the data together, which is why it asks for more than the
  // 256 bytes of a number.
  EXPECT_EQ(m_scanner.readCapacities, std::vector<int>{1200});
}

TEST_F(BlockTest, DataLongerThanTheCapacityFillTheBufferToCapacityOnly) {
  m_scanner.AnswerBlock("16", "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(InquireBlock(72, m_buffer, kCapacity, m_length), SCN_OK);
  EXPECT_STREQ(m_buffer, "ABCDEFGH");
  // The returned length can exceed what the buffer holds, here 16 against 8, so a caller must not
  // use it as a count of valid bytes.
  EXPECT_EQ(m_length, 16);  // the length the scanner announced
  ExpectGuardsUntouched();
}

TEST_F(BlockTest, DataMayHoldAnyByte) {
  // The first data byte equals the terminator W, so the parser must stop at the first W and take
  // the rest as data. The explicit size keeps the zero byte in the string.
  m_scanner.AnswerBlock("3", std::string("W\0V", 3));
  EXPECT_EQ(InquireBlock(64, m_buffer, kCapacity, m_length), SCN_OK);
  EXPECT_EQ(std::string(m_buffer, 4), std::string("W\0V\0", 4));
}

// A failed block inquiry reports length -1, which tells it apart from a block of length 0, and
// ends the buffer at its first byte.
TEST_F(BlockTest, FailuresLeaveAnEmptyBuffer) {
  struct Case {
    std::string answer;
    ScannerStatus status;
  };
  const Case cases[] = {
      {Esc("*s3dN"), SCN_NULL_RESPONSE},
      {Esc("*s4d5WZQ101"), SCN_BAD_RESPONSE},  // answers another parameter
      {Esc("*s3d5VZQ101"), SCN_BAD_RESPONSE},  // a value, not a block
      {Esc("*s3d5WZQ1"), SCN_BAD_RESPONSE},    // fewer data than announced
      {Esc("*s3d-2WZQ"), SCN_BAD_RESPONSE},    // negative length
  };
  for (const Case& c : cases) {
    m_scanner.Answer(c.answer);
    std::memset(m_buffer, 'x', sizeof m_buffer);
    m_length = 99;
    EXPECT_EQ(InquireBlock(64, m_buffer, kCapacity, m_length), c.status) << c.answer;
    EXPECT_STREQ(m_buffer, "") << c.answer;
    EXPECT_EQ(m_length, -1) << c.answer;
  }
  // The loop has used up its answers, so this read finds none.
  EXPECT_EQ(InquireBlock(64, m_buffer, kCapacity, m_length), SCN_IO_ERROR);  // no answer
  EXPECT_EQ(InquireBlock(96, m_buffer, kCapacity, m_length), SCN_NO_COMMAND);
  EXPECT_STREQ(m_buffer, "");
  EXPECT_EQ(m_length, -1);
}

TEST_F(BlockTest, ShortDataBeyondTheCapacityAreEnough) {
  // The read may cut a long block; only the bytes that are kept must be there.
  m_scanner.Answer(Esc("*s16d200WABCDEFGHIJ"));
  // What must have arrived is the smaller of announced length and capacity. Here that is min(200,
  // 8) = 8 and 10 bytes came, so the call succeeds; five announced with three delivered fails,
  // since min(5, 8) = 5.
  EXPECT_EQ(InquireBlock(72, m_buffer, kCapacity, m_length), SCN_OK);
  EXPECT_STREQ(m_buffer, "ABCDEFGH");
  EXPECT_EQ(m_length, 200);
}

TEST_F(CommandTest, CheckScannerErrorWithEmptyStackAsksOnce) {
  m_scanner.Answer(Esc("*s257d0V"));
  EXPECT_EQ(CheckScannerError(), SCN_OK);
  EXPECT_EQ(m_scanner.Written(), Esc("*s257E"));
}

TEST_F(CommandTest, CheckScannerErrorReadsAndClearsTheOldestError) {
  // Device error numbers and their statuses do not run in parallel (2 gives 10, 3 gives 9), so
  // they cannot be computed from each other. Numbers without a status of their own, such as 9, 11,
  // -1 and 1028, give 17.
  const std::pair<int, ScannerStatus> errors[] = {
      {0, 7},     {1, 8},     {2, 10}, {3, 9},   {4, 11},    {5, 12},
      {6, 13},    {7, 14},    {8, 18}, {10, 20}, {1024, 15}, {1025, 16},
      {1026, 19}, {1027, 22}, {9, 17}, {11, 17}, {-1, 17},   {1028, 17},
  };
  for (const auto& [deviceError, status] : errors) {
    m_scanner.ClearWrites();
    m_scanner.Answer(Esc("*s257d2V"));
    m_scanner.Answer(Esc("*s261d" + std::to_string(deviceError) + "V"));
    EXPECT_EQ(CheckScannerError(), status) << deviceError;
    // Two errors are announced, yet one call reads one error and sends one *oE.
    EXPECT_EQ(m_scanner.Written(), Esc("*s257E") + Esc("*s261E") + Esc("*oE")) << deviceError;
  }
}

TEST_F(CommandTest, CheckScannerErrorPassesInquiryFailuresOn) {
  m_scanner.Answer(Esc("*s257dN"));
  EXPECT_EQ(CheckScannerError(), SCN_NULL_RESPONSE);
  m_scanner.Answer(Esc("*s257d1V"));
  // Answers 262 although 261 is asked. The error is then unknown, so the clearing command must not
  // go out.
  m_scanner.Answer(Esc("*s262d1V"));
  EXPECT_EQ(CheckScannerError(), SCN_BAD_RESPONSE);
  EXPECT_EQ(m_scanner.Written().find(Esc("*oE")), std::string::npos);  // nothing cleared
  EXPECT_EQ(CheckScannerError(), SCN_IO_ERROR);
}

TEST_F(CommandTest, DownloadSendsTheTypeThenLengthAndDataInOneWrite) {
  // Sizes in bytes, indexed by download type.
  const int bytes[] = {64, 256, 9, 192, 3, 256, 1024, 192, 6, 18, 774, 258, 6};
  std::vector<uint8_t> data(1024);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  for (int type = 0; type < 13; ++type) {
    m_scanner.ClearWrites();
    EXPECT_EQ(DownloadByteCount(type), bytes[type]);
    // first() requires a count no larger than the span, so the vector has the size of the largest
    // table, the 1024 bytes of type 6.
    EXPECT_EQ(DownloadBlock(type, std::span(data).first(bytes[type])), SCN_OK) << type;
    // Built from a pointer and a length because the data contain zero bytes, the first one
    // included.
    const std::string payload(reinterpret_cast<const char*>(data.data()), bytes[type]);
    EXPECT_EQ(m_scanner.Writes(),
              (std::vector<std::string>{Esc("*a" + std::to_string(type) + "D"),
                                        Esc("*a" + std::to_string(bytes[type]) + "W") + payload}))
        << type;
  }
}

TEST_F(CommandTest, DownloadOfGainsIs265Bytes) {
  std::vector<uint8_t> gains(258, 0x80);
  EXPECT_EQ(DownloadBlock(11, gains), SCN_OK);
  ASSERT_EQ(m_scanner.Writes().size(), 2u);
  // The header "*a258W" takes 7 bytes with its escape byte, and 7 + 258 = 265.
  EXPECT_EQ(m_scanner.Writes()[1].size(), 265u);
}

TEST_F(CommandTest, DownloadRefusesUnknownTypesAndShortData) {
  std::vector<uint8_t> data(2000);
  EXPECT_EQ(DownloadBlock(13, data), SCN_NO_COMMAND);
  EXPECT_EQ(DownloadBlock(-1, data), SCN_NO_COMMAND);
  // One byte short of the 258 needed. The size is checked before the type command, so a refused
  // download writes nothing at all.
  EXPECT_EQ(DownloadBlock(11, std::span(data).first(257)), SCN_NO_COMMAND);
  EXPECT_TRUE(m_scanner.Writes().empty());
}

TEST_F(CommandTest, DownloadStopsAtAFailedTypeAndReportsAShortDataWrite) {
  std::vector<uint8_t> data(6);
  m_scanner.writeResults = {1};
  EXPECT_EQ(DownloadBlock(8, data), SCN_IO_ERROR);
  EXPECT_EQ(m_scanner.Writes().size(), 1u);
  m_scanner.ClearWrites();
  // "*a12D" is 6 bytes with its escape byte. The second write is 5 bytes of header plus 6 of data,
  // 11 in all, so 10 is short by one.
  m_scanner.writeResults = {6, 10};  // the type goes out, the data fall one byte short
  EXPECT_EQ(DownloadBlock(12, data), SCN_IO_ERROR);
  EXPECT_EQ(m_scanner.Writes().size(), 2u);
}

}  // namespace

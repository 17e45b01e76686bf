/*
 * Tests text-mode reading and writing against raw bytes in a temporary folder. The read tests
 * write bytes and compare the pieces that ReadAll gathers through ReadLine; the write test goes
 * the other way and compares the bytes on disk. Each test makes its own TempFolder, so the tests
 * share no files.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/temp_folder.h"

namespace {

// `bufferSize` counts the terminating NUL, so 5 gives pieces of at most 4 characters. EXPECT_TRUE
// is used because gtest's fatal assertions need a void function; after a failed open the loop ends
// at once and the list is empty.
std::vector<std::string> ReadAll(const std::string& path, size_t bufferSize) {
  platform::TextFile file;
  EXPECT_TRUE(file.Open(path, platform::TextFile::Mode::Read));
  std::vector<std::string> lines;
  std::vector<char> buffer(bufferSize);
  while (file.ReadLine(buffer.data(), buffer.size())) lines.emplace_back(buffer.data());
  return lines;
}

TEST(TextFile, ReadsLfAndCrLfAlike) {
  TempFolder folder;
  const std::vector<std::string> expected = {"one\n", "\n", "two\n", "last"};
  EXPECT_EQ(ReadAll(folder.Write("lf.txt", "one\n\ntwo\nlast"), 80), expected);
  EXPECT_EQ(ReadAll(folder.Write("crlf.txt", "one\r\n\r\ntwo\r\nlast"), 80), expected);
}

TEST(TextFile, LoneCarriageReturnEndsTheLineAndLongLinesSplit) {
  TempFolder folder;
  EXPECT_EQ(ReadAll(folder.Write("cr.txt", "a\rb\r\rc"), 80),
            (std::vector<std::string>{"a\n", "b\n", "\n", "c"}));
  // A buffer of 5 takes 4 characters; CR LF counts as one.
  EXPECT_EQ(ReadAll(folder.Write("long.txt", "abcdefg\r\nhijk\r\n"), 5),
            (std::vector<std::string>{"abcd", "efg\n", "hijk", "\n"}));
}

// The mark goes at the start only, also after a rewind; elsewhere, or cut
// short, its bytes are text.
TEST(TextFile, SkipsAByteOrderMarkAtTheStart) {
  TempFolder folder;
  EXPECT_EQ(ReadAll(folder.Write("bom.txt", "\xEF\xBB\xBFkey=1\r\n"), 80),
            std::vector<std::string>{"key=1\n"});
  // With the mark alone there is no text left, so the first read already returns false.
  EXPECT_EQ(ReadAll(folder.Write("only.txt", "\xEF\xBB\xBF"), 80), std::vector<std::string>{});
  EXPECT_EQ(ReadAll(folder.Write("short.txt", "\xEF\xBB"), 80), std::vector<std::string>{"\xEF\xBB"});
  EXPECT_EQ(ReadAll(folder.Write("inside.txt", "a\n\xEF\xBB\xBF"), 80),
            (std::vector<std::string>{"a\n", "\xEF\xBB\xBF"}));

  // Reopens the file written above, to check that a rewind skips the mark again.
  platform::TextFile file;
  ASSERT_TRUE(file.Open(folder / "bom.txt", platform::TextFile::Mode::Read));
  char line[80];
  ASSERT_TRUE(file.ReadLine(line, sizeof line));
  file.Rewind();
  ASSERT_TRUE(file.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "key=1\n");
}

TEST(TextFile, CountsLinesNotReads) {
  TempFolder folder;
  platform::TextFile file;
  // The literal is split after the mark because "\xBF" followed by "a" would be read as one longer
  // hex escape.
  ASSERT_TRUE(file.Open(folder.Write("lines.txt", "\xEF\xBB\xBF" "a\rabcdefg\r\n\nz"), platform::TextFile::Mode::Read));
  char line[5];
  std::vector<int> numbers;
  while (file.ReadLine(line, sizeof line)) numbers.push_back(file.LineNumber());
  // The reads are "a", "abcd", "efg", the empty line and "z"; the two pieces of the long line
  // share number 2.
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 2, 3, 4}));
  file.Rewind();
  ASSERT_TRUE(file.ReadLine(line, sizeof line));
  EXPECT_EQ(file.LineNumber(), 1);
}

TEST(TextFile, WritesCrLfAndAppends) {
  TempFolder folder;
  std::string path = folder / "out.txt";
  {
    // The inner block closes the file, so its bytes are on disk before the next open.
    platform::TextFile file;
    ASSERT_TRUE(file.Open(path, platform::TextFile::Mode::Write));
    EXPECT_TRUE(file.Write("a\nb"));
  }
  {
    platform::TextFile file;
    ASSERT_TRUE(file.Open(path, platform::TextFile::Mode::Append));
    // The first "\n" ends the "b" left open by the earlier write; the second makes an empty line.
    EXPECT_TRUE(file.Write("\n\nc\n"));
  }
  EXPECT_EQ(folder.Read("out.txt"), "a\r\nb\r\n\r\nc\r\n");
}

TEST(TextFile, MissingFileAndFolder) {
  TempFolder folder;
  platform::TextFile file;
  EXPECT_FALSE(file.Open(folder.HostPath(), platform::TextFile::Mode::Read));
  EXPECT_FALSE(file.Open(folder / "none.txt", platform::TextFile::Mode::Read));
  char buffer[8];
  // A failed open leaves no stream, and both calls must then return false.
  EXPECT_FALSE(file.ReadLine(buffer, sizeof buffer));
  EXPECT_FALSE(file.Write("x"));
}

}  // namespace

#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/temp_folder.h"

namespace {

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

TEST(TextFile, LoneCarriageReturnStaysAndLongLinesSplit) {
  TempFolder folder;
  EXPECT_EQ(ReadAll(folder.Write("cr.txt", "a\rb\r"), 80), std::vector<std::string>{"a\rb\r"});
  // A buffer of 5 takes 4 characters; CR LF counts as one.
  EXPECT_EQ(ReadAll(folder.Write("long.txt", "abcdefg\r\nhijk\r\n"), 5),
            (std::vector<std::string>{"abcd", "efg\n", "hijk", "\n"}));
}

TEST(TextFile, WritesCrLfAndAppends) {
  TempFolder folder;
  std::string path = folder / "out.txt";
  {
    platform::TextFile file;
    ASSERT_TRUE(file.Open(path, platform::TextFile::Mode::Write));
    EXPECT_TRUE(file.Write("a\nb"));
  }
  {
    platform::TextFile file;
    ASSERT_TRUE(file.Open(path, platform::TextFile::Mode::Append));
    EXPECT_TRUE(file.Write("\n\nc\n"));
  }
  EXPECT_EQ(folder.Read("out.txt"), "a\r\nb\r\n\r\nc\r\n");
}

TEST(TextFile, MissingFileAndFolder) {
  TempFolder folder;
  platform::TextFile file;
  EXPECT_FALSE(file.Open(folder.Path().string(), platform::TextFile::Mode::Read));
  EXPECT_FALSE(file.Open(folder / "none.txt", platform::TextFile::Mode::Read));
  char buffer[8];
  EXPECT_FALSE(file.ReadLine(buffer, sizeof buffer));
  EXPECT_FALSE(file.Write("x"));
}

}  // namespace

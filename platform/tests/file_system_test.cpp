#include "platform/file_system.h"

#include <gtest/gtest.h>

#include "testsupport/temp_folder.h"

namespace {

TEST(FileSystem, StatusPermissionsAndTimes) {
  TempFolder folder;
  std::string path = folder.Write("f.bin", "12345");
  platform::FileStatus status;
  ASSERT_TRUE(platform::GetFileStatus(path, status));
  EXPECT_EQ(status.size, 5);
  EXPECT_FALSE(status.isDirectory);
  EXPECT_FALSE(status.readOnly);

  ASSERT_TRUE(platform::SetReadOnly(path, true));
  ASSERT_TRUE(platform::GetFileStatus(path, status));
  EXPECT_TRUE(status.readOnly);
  ASSERT_TRUE(platform::SetReadOnly(path, false));

  ASSERT_TRUE(platform::SetFileTime(path, 946684800));
  ASSERT_TRUE(platform::GetFileStatus(path, status));
  EXPECT_EQ(status.modified, 946684800);
  EXPECT_EQ(status.accessed, 946684800);

  EXPECT_TRUE(platform::GetFileStatus(folder.Path().string(), status));
  EXPECT_TRUE(status.isDirectory);
  EXPECT_FALSE(platform::GetFileStatus(folder / "none", status));
}

TEST(FileSystem, RawFileReadWriteSeek) {
  TempFolder folder;
  std::string path = folder / "raw.bin";
  platform::RawFile file;
  ASSERT_TRUE(file.Open(path, platform::RawFile::kReadWrite | platform::RawFile::kCreate));
  EXPECT_EQ(file.Write("abcdef", 6), 6);
  EXPECT_EQ(file.Seek(2, platform::RawFile::Origin::Begin), 2);
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 8), 4) << "short read at the end";
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_EQ(file.Seek(0, platform::RawFile::Origin::End), 6);
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(file.Read(buffer, 1), -1);

  platform::RawFile exclusive;
  EXPECT_FALSE(exclusive.Open(path, platform::RawFile::kWrite | platform::RawFile::kCreate |
                                        platform::RawFile::kExclusive));
  EXPECT_TRUE(platform::RenameFile(path, folder / "moved.bin"));
  EXPECT_TRUE(platform::DeleteFile(folder / "moved.bin"));
  EXPECT_FALSE(platform::DeleteFile(folder / "moved.bin"));
}

TEST(FileSystem, LocalTimeFields) {
  platform::LocalTime t = platform::ToLocalTime(platform::Now());
  EXPECT_GE(t.year, 2024);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_LE(t.weekday, 6);
}

}  // namespace

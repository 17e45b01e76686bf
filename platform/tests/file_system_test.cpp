/*
 * Runs the platform's file functions against real files: status and times, raw reads and writes,
 * and replacing a file through a temporary one. The tests that touch files each work in a
 * TempFolder of their own, so they share none and can run in any order. What a test changes beyond
 * its folder, such as the process's file size limit, it puts back before it checks results. Some
 * tests are built for one kind of host only.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "testsupport/temp_folder.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

TEST(FileSystem, StatusPermissionsAndTimes) {
  TempFolder folder;
  std::string path = folder.Write("f.bin", "12345");
  platform::FileStatus status;
  ASSERT_TRUE(platform::GetFileStatus(path, status));
  EXPECT_EQ(status.size, 5);
  EXPECT_FALSE(status.isDirectory);
  EXPECT_FALSE(status.readOnly);
  // The creation time on Windows, the status change on POSIX: now either way.
  EXPECT_NEAR(status.created, platform::Now(), 120);
  // Two minutes either way leave room for a slow run and for file systems that keep coarse times.
  EXPECT_NEAR(status.modified, platform::Now(), 120);

  ASSERT_TRUE(platform::SetReadOnly(path, true));
  ASSERT_TRUE(platform::GetFileStatus(path, status));
  EXPECT_TRUE(status.readOnly);
  // Windows deletes no read-only file, so the flag must not outlive the test.
  ASSERT_TRUE(platform::SetReadOnly(path, false));

  // One call sets both times: modified and accessed read back as the same value.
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
  // Six bytes are written, so from offset 2 only four are left for the read of eight below.
  EXPECT_EQ(file.Seek(2, platform::RawFile::Origin::Begin), 2);
  // The zeros end the text after the four bytes read, which EXPECT_STREQ needs.
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 8), 4) << "short read at the end";
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_EQ(file.Seek(0, platform::RawFile::Origin::End), 6);
  EXPECT_TRUE(file.Close());
  // A second Close has nothing to close and says so; a read on the closed file gives -1.
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(file.Read(buffer, 1), -1);

  platform::RawFile exclusive;
  // The file written above still exists, so an exclusive create must fail.
  EXPECT_FALSE(exclusive.Open(path, platform::RawFile::kWrite | platform::RawFile::kCreate |
                                        platform::RawFile::kExclusive));
  EXPECT_TRUE(platform::RenameFile(path, folder / "moved.bin"));
  EXPECT_TRUE(platform::DeleteFile(folder / "moved.bin"));
  EXPECT_FALSE(platform::DeleteFile(folder / "moved.bin"));
}

// Names in UTF-8 reach the file system as the same letters.
TEST(FileSystem, NamesInAnyScript) {
  TempFolder folder;
  const std::string name = "\xC3\xA9t\xC3\xA9-\xE6\x97\xA5.bin";  // "été-日.bin"
  const std::string path = platform::JoinPath(folder.Path().string(), name);
  platform::RawFile file;
  ASSERT_TRUE(file.Open(path, platform::RawFile::kWrite | platform::RawFile::kCreate));
  EXPECT_EQ(file.Write("abc", 3), 3);
  EXPECT_TRUE(file.Close());
  // The size is asked through std::filesystem, so a name mangled the same way by every platform
  // call would still show. The u8string makes the path read the bytes as UTF-8, where Windows
  // would otherwise take them in its narrow code page.
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / std::filesystem::path(std::u8string(name.begin(), name.end()))),
            3u);
  platform::FileStatus status;
  EXPECT_TRUE(platform::GetFileStatus(path, status));
  EXPECT_TRUE(platform::RenameFile(path, path + ".old"));
  EXPECT_TRUE(platform::DeleteFile(path + ".old"));
}

TEST(FileSystem, AppendsLandAtTheEnd) {
  TempFolder folder;
  std::string path = folder.Write("log.txt", "abc");
  platform::RawFile file;
  ASSERT_TRUE(file.Open(path, platform::RawFile::kWrite | platform::RawFile::kAppend));
  // The move to the start must not matter: in append mode the write still gives "abcde", not
  // "dec".
  EXPECT_EQ(file.Seek(0, platform::RawFile::Origin::Begin), 0);
  EXPECT_EQ(file.Write("de", 2), 2);
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(folder.Read("log.txt"), "abcde");
  // Without kCreate a missing file is not made, and the reused object stays closed after the
  // failure.
  EXPECT_FALSE(file.Open(folder / "none.txt", platform::RawFile::kRead));
  EXPECT_FALSE(file.IsOpen());
}

#ifdef _WIN32
// FILETIME holds 1601 to 30828; other times are refused, not wrapped.
TEST(FileSystem, TimesOutsideTheHostRangeAreRefused) {
  TempFolder folder;
  std::string path = folder.Write("t.bin", "x");
  EXPECT_FALSE(platform::SetFileTime(path, INT64_MAX));
  // 1601 begins 11644473600 seconds before 1970, so this is one second too early.
  EXPECT_FALSE(platform::SetFileTime(path, -11644473601));
  ASSERT_TRUE(platform::SetFileTime(path, -86400));
  platform::FileStatus status;
  ASSERT_TRUE(platform::GetFileStatus(path, status));
  EXPECT_EQ(status.modified, -86400) << "before 1970";
}
#endif

// A replacement whose file was made read-only after Begin is refused at
// Commit with the old contents whole.
TEST(FileSystem, AReplacementIsRefusedOverAReadOnlyFile) {
  TempFolder folder;
  std::string path = folder.Write("kept.txt", "old");
  platform::FileReplacement replacement(path);
  ASSERT_TRUE(replacement.Begin());
  // The unnamed stream closes at the end of the statement, so the bytes are in the file before
  // Commit moves it.
  std::ofstream(replacement.TempPath()) << "new";
  // Set only after Begin, which itself refuses a read-only file; this way the check in Commit is
  // reached.
  ASSERT_TRUE(platform::SetReadOnly(path, true));
  EXPECT_FALSE(replacement.Commit());
  EXPECT_EQ(folder.Read("kept.txt"), "old");
  ASSERT_TRUE(platform::SetReadOnly(path, false));
}

#ifndef _WIN32
// A file size limit of 10 bytes: the write stops there and says how far it got.
TEST(FileSystem, APartialWriteCountsWhatReachedTheFile) {
  TempFolder folder;
  std::string path = folder / "limited.bin";
  platform::RawFile file;
  ASSERT_TRUE(file.Open(path, platform::RawFile::kWrite | platform::RawFile::kCreate));
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit limit = saved;
  // Only the soft limit is lowered, since an ordinary process may raise that again but not a
  // lowered hard limit.
  limit.rlim_cur = 10;
  // A write beyond the limit raises SIGXFSZ, which ends the process by default; ignored, it lets
  // the write fail with an error instead.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  // Of 20 bytes 10 fit, so the count is 10; the next write finds no room at all and gives -1.
  int64_t partial = file.Write("01234567890123456789", 20);
  int64_t none = file.Write("x", 1);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Limit and handler hold for the whole process, so both are restored before any check can write
  // its report.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(partial, 10);
  EXPECT_EQ(none, -1);
  EXPECT_EQ(folder.Read("limited.bin"), "0123456789");
}
#endif

// The new file is written under a name of its own in the same folder and
// moved over the old one only on Commit.
TEST(FileSystem, AReplacementKeepsTheOldFileUntilCommitted) {
  TempFolder folder;
  std::string path = folder.Write("kept.txt", "old");
  // Counts the folder's entries, so that a temporary file left behind shows.
  auto entries = [&] { return std::distance(std::filesystem::directory_iterator(folder.Path()), {}); };
  {
    platform::FileReplacement replacement(path);
    ASSERT_TRUE(replacement.Begin());
    EXPECT_EQ(std::filesystem::path(replacement.TempPath()).parent_path(), folder.Path());
    // Nothing is written yet, so the second entry shows that Begin itself creates the temporary
    // file.
    EXPECT_EQ(entries(), 2);
    std::ofstream(replacement.TempPath()) << "half";
  }
  EXPECT_EQ(folder.Read("kept.txt"), "old");
  EXPECT_EQ(entries(), 1) << "an abandoned file is removed";

  namespace fs = std::filesystem;
  // Windows has no such bits; the new file takes its folder's access rights.
  const fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(path, perms);
  // Read back instead of using perms, as the host may not keep exactly the bits asked for.
  const fs::perms kept = fs::status(path).permissions();
  platform::FileReplacement replacement(path);
  ASSERT_TRUE(replacement.Begin());
  std::ofstream(replacement.TempPath()) << "new";
  EXPECT_TRUE(replacement.Commit());
  // A Commit after a successful one is true again and leaves the new file in place.
  EXPECT_TRUE(replacement.Commit());
  EXPECT_EQ(folder.Read("kept.txt"), "new");
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(fs::status(path).permissions(), kept) << "as the old file had them";

  // No old file is needed, and with nothing written Commit leaves an empty one.
  platform::FileReplacement fresh(folder / "fresh.txt");
  ASSERT_TRUE(fresh.Begin());
  EXPECT_TRUE(fresh.Commit());
  EXPECT_EQ(folder.Read("fresh.txt"), "");

  EXPECT_FALSE(platform::FileReplacement("").Begin());
  EXPECT_FALSE(platform::FileReplacement(folder.Path().string()).Begin()) << "a folder";
  EXPECT_FALSE(platform::FileReplacement(folder / "no/such/folder/x.txt").Begin());
  ASSERT_TRUE(platform::SetReadOnly(path, true));
  EXPECT_FALSE(platform::FileReplacement(path).Begin()) << "read-only";
  // Just kept.txt and fresh.txt: a refused Begin leaves no temporary file.
  EXPECT_EQ(entries(), 2);
  ASSERT_TRUE(platform::SetReadOnly(path, false));  // Windows removes no read-only file
}

// Only ranges are checked, as the exact fields depend on the clock and time zone.
TEST(FileSystem, LocalTimeFields) {
  platform::LocalTime t = platform::ToLocalTime(platform::Now());
  EXPECT_GE(t.year, 2024);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_LE(t.weekday, 6);
}

}  // namespace

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Files beneath the file object: status, permissions, times and low-level
// unbuffered access. Every path is resolved through the drive table.
namespace platform {

struct FileStatus {
  bool isDirectory = false;
  bool readOnly = false;
  int64_t size = 0;
  int64_t modified = 0;  // seconds since 1970-01-01 UTC
  int64_t accessed = 0;
  int64_t created = 0;  // status change time on hosts that keep no creation time
};

// False when the path does not exist.
bool GetFileStatus(std::string_view path, FileStatus& status);
bool SetReadOnly(std::string_view path, bool readOnly);
// Sets both the access and the modification time.
bool SetFileTime(std::string_view path, int64_t time);
bool DeleteFile(std::string_view path);
bool RenameFile(std::string_view from, std::string_view to);

// A whole file written under a fresh name in its folder and moved over the
// file at `path` only once it is complete, so that a refusal, a full disk or
// a crash while writing keeps the file that was there whole. The new file
// takes the old one's permissions. Files that are appended to are written in
// place instead.
class FileReplacement {
 public:
  explicit FileReplacement(std::string_view path) : m_path(path) {}
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // Removes the temporary file unless it was committed.
  ~FileReplacement();

  // Creates the temporary file. False, and nothing made, when the path is
  // empty, names a folder or a read-only file (never replaced, as it could
  // not be written either), or no file can be made beside it.
  bool Begin();
  // The temporary file to write, in the same path form as the final one.
  const std::string& TempPath() const { return m_temp; }
  // Moves the temporary file over the final path; false, and the file there
  // kept, when it has been made read-only meanwhile.
  bool Commit();

 private:
  std::string m_path;
  std::string m_temp;
  bool m_committed = false;
};

struct LocalTime {
  int year;     // e.g. 2026
  int month;    // 1..12
  int day;      // 1..31
  int hour;     // 0..23
  int minute;   // 0..59
  int second;   // 0..59
  int weekday;  // 0 = Sunday
};
int64_t Now();
LocalTime ToLocalTime(int64_t time);

// Unbuffered binary file access.
class RawFile {
 public:
  // Open modes: one access value or'ed with any of the flags.
  static constexpr int kRead = 1, kWrite = 2, kReadWrite = 3;
  static constexpr int kCreate = 4, kTruncate = 8, kExclusive = 16, kAppend = 32;
  enum class Origin { Begin, Current, End };

  RawFile() = default;
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  ~RawFile() { Close(); }

  bool Open(std::string_view path, int mode);
  bool IsOpen() const { return m_handle != -1; }
  bool Close();
  // Bytes moved, or -1 on failure. A write that fails part way reports the
  // bytes that reached the file.
  int64_t Read(void* buffer, size_t size);
  int64_t Write(const void* buffer, size_t size);
  // New position, or -1 on failure.
  int64_t Seek(int64_t offset, Origin origin);

 private:
  // A descriptor on POSIX, a HANDLE on Windows (-1 is invalid for both):
  // a handle opened with every sharing mode lets the file be renamed or
  // removed while it is open, as POSIX allows and callers expect.
  intptr_t m_handle = -1;
};

}  // namespace platform

#pragma once

#include <cstddef>
#include <cstdint>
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
  bool IsOpen() const { return m_fd >= 0; }
  bool Close();
  // Bytes moved, or -1 on failure.
  int64_t Read(void* buffer, size_t size);
  int64_t Write(const void* buffer, size_t size);
  // New position, or -1 on failure.
  int64_t Seek(int64_t offset, Origin origin);

 private:
  int m_fd = -1;
};

}  // namespace platform

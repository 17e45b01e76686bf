/*
 * Carries out file calls on POSIX host paths and descriptors. Functions that take a program path
 * turn it into a host path with ResolvePath and fail when that is empty; MoveOver and OpenStream
 * receive host paths already. RawFile holds one descriptor from Open to Close, and Read, Write and
 * Seek share its position.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/detail/host_files.h"
#include "platform/paths.h"

namespace platform {

bool GetFileStatus(std::string_view path, FileStatus& status) {
  std::string host = ResolvePath(path);
  struct stat info;
  if (host.empty() || ::stat(host.c_str(), &info) != 0) return false;
  status.isDirectory = S_ISDIR(info.st_mode);
  // Only the owner's write bit counts, not whether this process may write.
  status.readOnly = (info.st_mode & S_IWUSR) == 0;
  status.size = info.st_size;
  status.modified = info.st_mtime;
  status.accessed = info.st_atime;
  status.created = info.st_ctime;
  return true;
}

bool SetReadOnly(std::string_view path, bool readOnly) {
  std::string host = ResolvePath(path);
  struct stat info;
  if (host.empty() || ::stat(host.c_str(), &info) != 0) return false;
  mode_t mode = info.st_mode & 07777;
  // Setting clears all three write bits, clearing restores only the owner's: 0664 becomes 0444,
  // then 0644.
  mode = readOnly ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
  return ::chmod(host.c_str(), mode) == 0;
}

bool SetFileTime(std::string_view path, int64_t time) {
  std::string host = ResolvePath(path);
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(time);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return !host.empty() && ::utimensat(AT_FDCWD, host.c_str(), times, 0) == 0;
}

bool DeleteFile(std::string_view path) {
  std::string host = ResolvePath(path);
  return !host.empty() && ::unlink(host.c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string hostFrom = ResolvePath(from);
  std::string hostTo = ResolvePath(to);
  return !hostFrom.empty() && !hostTo.empty() && std::rename(hostFrom.c_str(), hostTo.c_str()) == 0;
}

unsigned ProcessId() { return static_cast<unsigned>(::getpid()); }

// The new file takes the permissions the old one has, as writing in place would.
bool MoveOver(const std::string& temp, const std::string& host) {
  struct stat old;
  // Done before the rename, so the file never shows up at its final path with other permissions.
  // Without an old file, the new one keeps its own.
  if (::stat(host.c_str(), &old) == 0) ::chmod(temp.c_str(), old.st_mode & 07777);
  return std::rename(temp.c_str(), host.c_str()) == 0;
}

std::FILE* OpenStream(const std::string& host, const char* mode) {
  std::FILE* file = std::fopen(host.c_str(), mode);
  struct stat info;
  // Checks the stream just opened rather than the path, which could name something else by now.
  if (file && (::fstat(::fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

LocalTime ToLocalTime(int64_t time) {
  time_t value = static_cast<time_t>(time);
  struct tm parts {};
  ::localtime_r(&value, &parts);
  return FromBrokenDownTime(parts);
}

bool RawFile::Open(std::string_view path, int mode) {
  Close();
  std::string host = ResolvePath(path);
  if (host.empty()) return false;
  int access = mode & kReadWrite;
  // A mode without access bits opens for reading.
  int flags = access == kReadWrite ? O_RDWR : access == kWrite ? O_WRONLY : O_RDONLY;
  if (mode & kCreate) flags |= O_CREAT;
  if (mode & kTruncate) flags |= O_TRUNC;
  if (mode & kExclusive) flags |= O_EXCL;
  if (mode & kAppend) flags |= O_APPEND;
  // O_CLOEXEC keeps the descriptor out of programs started later; the umask narrows 0666.
  m_handle = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
  return m_handle >= 0;
}

bool RawFile::Close() {
  if (m_handle < 0) return false;
  bool closed = ::close(static_cast<int>(m_handle)) == 0;
  m_handle = -1;
  return closed;
}

int64_t RawFile::Read(void* buffer, size_t size) {
  if (m_handle < 0) return -1;
  size_t done = 0;
  while (done < size) {
    // One read may return fewer bytes than asked for, so the loop goes on until the buffer is full
    // or the file ends. An error gives -1 even after earlier pieces succeeded.
    ssize_t count = ::read(static_cast<int>(m_handle), static_cast<char*>(buffer) + done, size - done);
    if (count < 0) return -1;
    // End of file: asking for 16 bytes of a 10-byte file returns 10.
    if (count == 0) break;
    done += static_cast<size_t>(count);
  }
  return static_cast<int64_t>(done);
}

int64_t RawFile::Write(const void* buffer, size_t size) {
  if (m_handle < 0) return -1;
  size_t done = 0;
  while (done < size) {
    ssize_t count = ::write(static_cast<int>(m_handle), static_cast<const char*>(buffer) + done, size - done);
    // What reached the file before a failure (a full disk, a size limit) counts.
    if (count <= 0) return done > 0 ? static_cast<int64_t>(done) : -1;
    done += static_cast<size_t>(count);
  }
  return static_cast<int64_t>(done);
}

int64_t RawFile::Seek(int64_t offset, Origin origin) {
  if (m_handle < 0) return -1;
  int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
  return ::lseek(static_cast<int>(m_handle), static_cast<off_t>(offset), whence);
}

}  // namespace platform

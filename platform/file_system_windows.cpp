/*
 * Carries out the file calls through the wide Windows API. Program paths pass through
 * WideHostPath, which resolves and widens them, and an empty result makes the call fail; MoveOver
 * and OpenStream get host paths and only widen them. Times are converted between Unix seconds and
 * FILETIME ticks on the way in and out. RawFile keeps its HANDLE as an integer from Open to Close,
 * with -1 for none.
 */
#include "platform/file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/detail/host_files.h"
#include "platform/detail/wide_text.h"
#include "platform/paths.h"

#undef DeleteFile

namespace platform {
namespace {

// FILETIME counts 100 ns steps from 1601-01-01 UTC.
constexpr int64_t kTicksPerSecond = 10'000'000;
// 134774 days of 86400 seconds each.
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

int64_t ToUnixTime(const FILETIME& time) {
  int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  // Whole seconds only: the fraction of a second is dropped.
  int64_t seconds = ticks / kTicksPerSecond;
  return seconds - kSecondsFrom1601To1970;
}

// False for times FILETIME cannot hold: before 1601 or past the year 30828.
bool ToFileTime(int64_t time, FILETIME& fileTime) {
  // Checked before the arithmetic: the lower bound keeps the sum from going negative, the upper
  // one keeps the tick count within a signed 64-bit value.
  if (time < -kSecondsFrom1601To1970 || time > INT64_MAX / kTicksPerSecond - kSecondsFrom1601To1970) return false;
  // Time 0 becomes 116444736000000000 ticks, which are then split into two 32-bit halves.
  uint64_t ticks = static_cast<uint64_t>(time + kSecondsFrom1601To1970) * kTicksPerSecond;
  fileTime.dwLowDateTime = static_cast<DWORD>(ticks);
  fileTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return true;
}

HANDLE Handle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

std::wstring WideHostPath(std::string_view path) { return Widen(ResolvePath(path)); }

}  // namespace

bool GetFileStatus(std::string_view path, FileStatus& status) {
  std::wstring host = WideHostPath(path);
  WIN32_FILE_ATTRIBUTE_DATA info;
  if (host.empty() || !::GetFileAttributesExW(host.c_str(), GetFileExInfoStandard, &info)) return false;
  status.isDirectory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  // The size comes in two halves: high 1 and low 0 make 4294967296 bytes. Widening before the
  // shift keeps the high half from being lost.
  status.size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  status.modified = ToUnixTime(info.ftLastWriteTime);
  status.accessed = ToUnixTime(info.ftLastAccessTime);
  status.created = ToUnixTime(info.ftCreationTime);
  return true;
}

bool SetReadOnly(std::string_view path, bool readOnly) {
  std::wstring host = WideHostPath(path);
  // An unresolved path takes the same value as a failed query, so one test below covers both.
  DWORD attributes = host.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(host.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Starts from the current attributes because the call below replaces the whole set; a hidden
  // file stays hidden.
  attributes = readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
  return ::SetFileAttributesW(host.c_str(), attributes);
}

bool SetFileTime(std::string_view path, int64_t time) {
  std::wstring host = WideHostPath(path);
  FILETIME fileTime;
  if (host.empty() || !ToFileTime(time, fileTime)) return false;
  // Folders open only with backup semantics; POSIX sets their times too.
  HANDLE file = ::CreateFileW(host.c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The null pointer leaves the creation time as it is.
  bool set = ::SetFileTime(file, nullptr, &fileTime, &fileTime);
  ::CloseHandle(file);
  return set;
}

bool DeleteFile(std::string_view path) {
  std::wstring host = WideHostPath(path);
  return !host.empty() && ::DeleteFileW(host.c_str());
}

// Replaces an existing target, as rename does on POSIX.
bool RenameFile(std::string_view from, std::string_view to) {
  std::wstring hostFrom = WideHostPath(from);
  std::wstring hostTo = WideHostPath(to);
  return !hostFrom.empty() && !hostTo.empty() &&
         ::MoveFileExW(hostFrom.c_str(), hostTo.c_str(), MOVEFILE_REPLACE_EXISTING);
}

unsigned ProcessId() { return static_cast<unsigned>(::GetCurrentProcessId()); }

// The new file inherits the folder's access rights, as the old one did; a
// read-only target refuses the move and stays.
bool MoveOver(const std::string& temp, const std::string& host) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
  // MOVEFILE_WRITE_THROUGH makes the call wait until the move has reached the disk.
  return ::MoveFileExW(Widen(temp).c_str(), Widen(host).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

std::FILE* OpenStream(const std::string& host, const char* mode) {
  return ::_wfopen(Widen(host).c_str(), Widen(mode).c_str());
}

LocalTime ToLocalTime(int64_t time) {
  time_t value = static_cast<time_t>(time);
  struct tm parts {};
  ::localtime_s(&parts, &value);
  return FromBrokenDownTime(parts);
}

bool RawFile::Open(std::string_view path, int mode) {
  Close();
  std::wstring host = WideHostPath(path);
  if (host.empty()) return false;
  DWORD access = 0;
  // kReadWrite has both bits set, so it passes this test and the next and collects both rights.
  if (mode & kRead) access |= GENERIC_READ;
  // Append-only access makes every write land at the end, as O_APPEND does.
  if (mode & kWrite) access |= mode & kAppend ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  // The order decides when flags are combined: kExclusive beats kTruncate, so an existing file is
  // refused rather than emptied. Without kCreate, kExclusive has no effect, and a missing file
  // makes the open fail.
  if ((mode & kCreate) && (mode & kExclusive))
    disposition = CREATE_NEW;
  else if ((mode & kCreate) && (mode & kTruncate))
    disposition = CREATE_ALWAYS;
  else if (mode & kCreate)
    disposition = OPEN_ALWAYS;
  else if (mode & kTruncate)
    disposition = TRUNCATE_EXISTING;
  HANDLE file = ::CreateFileW(host.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Stored only on success; after a failure m_handle keeps the -1 that Close left, and IsOpen is
  // false.
  m_handle = reinterpret_cast<intptr_t>(file);
  return true;
}

bool RawFile::Close() {
  if (m_handle == -1) return false;
  bool closed = ::CloseHandle(Handle(m_handle));
  m_handle = -1;
  return closed;
}

int64_t RawFile::Read(void* buffer, size_t size) {
  if (m_handle == -1) return -1;
  size_t done = 0;
  while (done < size) {
    DWORD count = 0;
    // ReadFile takes a 32-bit count. Pieces of at most 1 GiB keep the cast from cutting the size:
    // 4 GiB would otherwise become 0 and look like the end of the file.
    DWORD piece = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    if (!::ReadFile(Handle(m_handle), static_cast<char*>(buffer) + done, piece, &count, nullptr)) return -1;
    // Success with no bytes is the end of the file, so the total may be less than the size asked
    // for.
    if (count == 0) break;
    done += count;
  }
  return static_cast<int64_t>(done);
}

int64_t RawFile::Write(const void* buffer, size_t size) {
  if (m_handle == -1) return -1;
  size_t done = 0;
  while (done < size) {
    DWORD count = 0;
    DWORD piece = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    bool written = ::WriteFile(Handle(m_handle), static_cast<const char*>(buffer) + done, piece, &count, nullptr);
    // Added before the test below, so that the bytes of a call that fails part way are in the
    // total.
    done += count;
    // What reached the file before a failure (a full disk) counts.
    if (!written || count == 0) return done > 0 ? static_cast<int64_t>(done) : -1;
  }
  return static_cast<int64_t>(done);
}

int64_t RawFile::Seek(int64_t offset, Origin origin) {
  if (m_handle == -1) return -1;
  DWORD method = origin == Origin::Begin ? FILE_BEGIN : origin == Origin::Current ? FILE_CURRENT : FILE_END;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  // Seek(0, Origin::End) returns the file's size; a target before the start of the file fails and
  // gives -1.
  if (!::SetFilePointerEx(Handle(m_handle), distance, &position, method)) return -1;
  return position.QuadPart;
}

}  // namespace platform

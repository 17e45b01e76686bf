/*
 * Writes a whole file beside its target and renames it into place. Begin claims an unused name,
 * the caller fills the file at TempPath, and Commit moves it over the target. Without a successful
 * Commit the destructor deletes it.
 */
#include "platform/file_system.h"

#include <cstdio>
#include <ctime>

#include "platform/detail/host_files.h"
#include "platform/paths.h"

namespace platform {

FileReplacement::~FileReplacement() {
  if (!m_temp.empty() && !m_committed) DeleteFile(m_temp);
}

bool FileReplacement::Begin() {
  if (m_path.empty()) return false;
  FileStatus old;
  if (GetFileStatus(m_path, old) && (old.isDirectory || old.readOnly)) return false;
  // A name of its own beside the file: the same folder, so the move is a rename.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    // The counter is shared by all replacements in the process; process 0x1a2b starts with
    // ".~1a2b-1".
    std::snprintf(suffix, sizeof suffix, ".~%x-%x", ProcessId(), ++counter);
    std::string temp = m_path + suffix;
    RawFile file;
    // kExclusive refuses a name already taken, and the next attempt uses a new number.
    if (file.Open(temp, RawFile::kWrite | RawFile::kCreate | RawFile::kExclusive)) {
      m_temp = temp;
      return true;
    }
  }
  return false;
}

bool FileReplacement::Commit() {
  if (m_committed || m_temp.empty()) return m_committed;
  // Made read-only since Begin: still never replaced.
  FileStatus target;
  if (GetFileStatus(m_path, target) && target.readOnly) return false;
  std::string temp = ResolvePath(m_temp);
  std::string host = ResolvePath(m_path);
  m_committed = !temp.empty() && !host.empty() && MoveOver(temp, host);
  return m_committed;
}

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

LocalTime FromBrokenDownTime(const std::tm& parts) {
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
          parts.tm_min,         parts.tm_sec,     parts.tm_wday};
}

}  // namespace platform

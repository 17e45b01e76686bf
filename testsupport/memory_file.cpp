/*
 * Serves reads from caller-owned bytes through one position that reading and seeking share.
 * Opening must come first: it rewinds to the start, and without it both fail. The variants without
 * a result pointer forward to the full ones.
 */
#include "testsupport/memory_file.h"

#include <algorithm>
#include <cstring>

MRESULT MemoryFile::OpenRead() {
  m_open = true;
  m_position = 0;
  return MR_OKAY;
}

MRESULT MemoryFile::Close() {
  bool wasOpen = m_open;
  m_open = false;
  return wasOpen ? MR_OKAY : MR_LOGIC_ERROR;
}

MRESULT MemoryFile::Read(void* buffer, int32_t size, int32_t* got) {
  if (got != nullptr) *got = 0;
  if (!m_open || size < 0) return MR_FILE_READ_ERROR;
  // Seek accepts targets past the end, so without this guard the unsigned subtraction would wrap.
  size_t available = m_position < m_size ? m_size - m_position : 0;
  size_t count = std::min(available, static_cast<size_t>(size));
  if (count != 0) std::memcpy(buffer, m_data + m_position, count);
  m_position += count;
  if (got != nullptr) *got = static_cast<int32_t>(count);
  // A short read still copies and advances: asking for 10 bytes with 4 left sets got to 4 and
  // returns MR_FILE_READ_ERROR.
  return count < static_cast<size_t>(size) ? MR_FILE_READ_ERROR : MR_OKAY;
}

MRESULT MemoryFile::ReadExact(void* buffer, int32_t size) { return Read(buffer, size, nullptr); }

MRESULT MemoryFile::Seek(int32_t origin, int32_t offset, int32_t* position) {
  if (!m_open) return MR_LOGIC_ERROR;
  int64_t base = origin == MFILE_SEEK_BEGIN ? 0
                 : origin == MFILE_SEEK_END ? static_cast<int64_t>(m_size)
                                            : static_cast<int64_t>(m_position);
  int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX) return MR_LOGIC_ERROR;
  m_position = static_cast<size_t>(target);
  if (position != nullptr) *position = static_cast<int32_t>(target);
  return MR_OKAY;
}

MRESULT MemoryFile::SeekTo(int32_t origin, int32_t offset) { return Seek(origin, offset, nullptr); }

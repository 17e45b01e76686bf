#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/tiff/m_file.h"

// A read-only file whose contents are bytes in memory, owned by the caller.
class MemoryFile : public MFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  MRESULT OpenRead() override;
  MRESULT Close() override;
  MRESULT Read(void* buffer, int32_t size, int32_t* got) override;
  MRESULT ReadExact(void* buffer, int32_t size) override;
  MRESULT Seek(int32_t origin, int32_t offset, int32_t* position) override;
  MRESULT SeekTo(int32_t origin, int32_t offset) override;

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
  bool m_open = false;
};

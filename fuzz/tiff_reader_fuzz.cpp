// Feeds arbitrary bytes to MTiffReader as the contents of a file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "imaging/bitmap.h"
#include "imaging/bitmap_strip.h"
#include "imaging/m_file.h"
#include "imaging/tiff_reader.h"

namespace {

// A read-only file held in memory.
class MemoryFile : public MFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  MRESULT OpenRead() override {
    m_open = true;
    m_position = 0;
    return MR_OKAY;
  }
  MRESULT Close() override {
    bool wasOpen = m_open;
    m_open = false;
    return wasOpen ? MR_OKAY : MR_LOGIC_ERROR;
  }
  MRESULT Read(void* buffer, int32_t size, int32_t* got) override {
    if (got != nullptr) *got = 0;
    if (!m_open || size < 0) return MR_FILE_READ_ERROR;
    size_t available = m_position < m_size ? m_size - m_position : 0;
    size_t count = std::min(available, static_cast<size_t>(size));
    std::memcpy(buffer, m_data + m_position, count);
    m_position += count;
    if (got != nullptr) *got = static_cast<int32_t>(count);
    return count < static_cast<size_t>(size) ? MR_FILE_READ_ERROR : MR_OKAY;
  }
  MRESULT ReadExact(void* buffer, int32_t size) override { return Read(buffer, size, nullptr); }
  MRESULT Seek(int32_t origin, int32_t offset, int32_t* position) override {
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
  MRESULT SeekTo(int32_t origin, int32_t offset) override { return Seek(origin, offset, nullptr); }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
  bool m_open = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file(data, size);
  MTiffReader reader(&file);
  if (reader.Open() != MR_OKAY) return 0;
  float x = 0;
  float y = 0;
  reader.GetPosition(&x, &y);
  MBitmap* image = nullptr;
  if (reader.Read(&image) == MR_OKAY) {
    // Touch every byte so that a short read shows up as uninitialised use.
    uint8_t sum = 0;
    for (uint32_t i = 0; i < image->GetDataSize(); ++i) sum = static_cast<uint8_t>(sum + image->GetData()[i]);
    image->SetUserValue(sum);
  }
  delete image;
  MBitmapStrip* strip = nullptr;
  reader.ReadRows(&strip, 2);
  delete strip;
  reader.Close();
  return 0;
}

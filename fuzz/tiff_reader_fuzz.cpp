// Feeds arbitrary bytes to MTiffReader as the contents of a file.
#include <cstddef>
#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/bitmap_strip.h"
#include "imaging/tiff/tiff_reader.h"
#include "testsupport/memory_file.h"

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

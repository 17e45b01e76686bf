// Feeds arbitrary bytes to the AVI clip reader and decodes every frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/clip/avi_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AviReader reader;
  if (reader.Open(std::vector<uint8_t>(data, data + size)) != AviStatus::Ok) return 0;
  std::vector<uint32_t> pixels;
  for (int i = 0; i < reader.FrameCount(); ++i) {
    if (reader.DecodeFrame(i, pixels) != AviStatus::Ok) break;
  }
  // And back to the start, which decodes from the first frame again.
  reader.DecodeFrame(0, pixels);
  return 0;
}

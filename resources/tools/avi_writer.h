// Writes an AVI file of 8-bit palette frames compressed with RLE8, the form
// that dialog animation controls play.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace res_tools {

struct PaletteFrames {
  int width = 0;
  int height = 0;
  uint32_t microsecondsPerFrame = 0;
  std::vector<std::array<uint8_t, 3>> palette;  // red, green, blue; at most 256
  std::vector<std::vector<uint8_t>> frames;      // palette indexes, rows from the top
};

// One bottom-up frame as RLE8: runs, literal stretches, line ends and the
// bitmap end.
std::vector<uint8_t> EncodeRle8(const std::vector<uint8_t>& indexes, int width, int height);

std::vector<uint8_t> WriteRle8Avi(const PaletteFrames& clip);

}  // namespace res_tools

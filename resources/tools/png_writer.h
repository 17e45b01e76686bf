// PNG files of 8-bit RGBA pixels, written without a compression library: the
// image data goes into stored deflate blocks. The pictures are small, so
// their size does not matter.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace res_tools {

// `rgba` holds width * height pixels, four bytes each, row by row from the top.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba);

}  // namespace res_tools

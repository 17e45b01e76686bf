#pragma once

#include <cstdint>
#include <vector>

// Little-endian numbers appended to a byte vector, as the file formats the
// tools write (AVI, BMP, ICO) store them.
namespace res_tools {

inline void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace res_tools

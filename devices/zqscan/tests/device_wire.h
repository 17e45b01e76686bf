#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "devices/zqscan/device.h"

// The host's side of the wire, for tests that talk to a device.
namespace zqscan {

inline std::string Esc(const std::string& text) { return "\x1b" + text; }

// Writes ESC and the text, as the host sends a command.
inline void Send(Device& device, std::string_view text) {
  std::string bytes = Esc(std::string(text));
  device.Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

// Everything the device has to say now.
inline std::string Drain(Device& device) {
  std::string out;
  char buffer[4096];
  int n;
  while ((n = device.Read(reinterpret_cast<uint8_t*>(buffer), sizeof buffer)) > 0) out.append(buffer, n);
  return out;
}

// Sends an inquiry (ESC *s and the text) and returns the reply.
inline std::string Ask(Device& device, std::string_view inquiry) {
  Send(device, "*s" + std::string(inquiry));
  return Drain(device);
}

}  // namespace zqscan

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

#include "devices/zqscan/scan_stream.h"

namespace zqscan {

// What the device has to say: replies to inquiries first, then scan data.
// A read takes at most the reader's capacity; the rest waits for the next read.
class DeviceOutput {
 public:
  void Queue(std::string_view bytes);
  void StartScan(std::unique_ptr<ScanStream> scan) { m_scan = std::move(scan); }
  void DropScan() { m_scan.reset(); }
  std::size_t Read(uint8_t* out, std::size_t capacity);

 private:
  std::deque<uint8_t> m_replies;
  std::unique_ptr<ScanStream> m_scan;
};

}  // namespace zqscan

/*
 * Serves reply bytes before scan data and forgets the scan once its stream yields nothing.
 */
#include "devices/zqscan/device_output.h"

#include <algorithm>

namespace zqscan {

void DeviceOutput::Queue(std::string_view bytes) {
  m_replies.insert(m_replies.end(), bytes.begin(), bytes.end());
}

std::size_t DeviceOutput::Read(uint8_t* out, std::size_t capacity) {
  std::size_t n = std::min(capacity, m_replies.size());
  std::copy_n(m_replies.begin(), n, out);
  m_replies.erase(m_replies.begin(), m_replies.begin() + static_cast<std::ptrdiff_t>(n));
  if (n < capacity && m_scan) {
    // A renderer that over-delivers must still not break the capacity promise.
    std::size_t got = std::min(m_scan->Read(out + n, capacity - n), capacity - n);
    // Room was left when the stream was asked, so 0 bytes means its end; a short read above 0
    // keeps it.
    if (got == 0) m_scan.reset();
    n += got;
  }
  return n;
}

}  // namespace zqscan

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zqscan {

// The image one view of a scan delivers, as the device's settings fix it.
struct ViewFormat {
  int view = 0;
  int dataType = 0;     // 0 one bit, 4 grey, 5 colour
  int bitsPerPixel = 0; // 1, 4, 8, 10, 24 or 30 (10 and 30 travel as 16-bit samples)
  int compression = 0;  // 0 raw lines, 1 run-length coded lines
  int xResolution = 0;  // pixels per inch
  int yResolution = 0;
  int xPosition = 0;    // 1/300 inch
  int yPosition = 0;
  int xExtent = 0;      // 1/300 inch, cut at the edge of the bed
  int yExtent = 0;
  bool negative = false;
  bool mirror = false;
  int pixelsPerLine = 0;
  int bytesPerLine = 0;
  int lines = 0;
};

// The bytes of one scan, pulled as the host reads them so that no scan is
// ever held whole in memory. Read returns 0 once the scan has ended.
class ScanStream {
 public:
  virtual ~ScanStream() = default;
  virtual std::size_t Read(uint8_t* out, std::size_t capacity) = 0;
};

// Makes the stream of a scan from the formats of its views (one, or two for
// the two-view model). A device without a renderer answers a scan start
// with an empty stream.
using ScanRenderer = std::function<std::unique_ptr<ScanStream>(const std::vector<ViewFormat>&)>;

}  // namespace zqscan

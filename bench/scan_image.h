#pragma once

#include <cstdint>

class MBitmap;

// The one input of every benchmark: a full-bed scan at 600 pixels per inch,
// 5100 x 8400 RGB, made once per process. It has what scans of the test
// target have: flat paper and colour patches, a grey wedge, bar groups with
// hard edges, lines of text-like strokes, and light sensor noise everywhere.
inline constexpr int32_t kScanWidth = 5100;
inline constexpr int32_t kScanHeight = 8400;

const MBitmap& ScanImage();

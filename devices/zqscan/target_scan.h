#pragma once

#include "devices/target/target_renderer.h"
#include "devices/zqscan/scan_stream.h"

namespace zqscan {

// Scans that show the printed target on the bed, drawn as the host reads
// them, a band of lines at a time: raw or run-length lines, one view or two
// interleaved by their resolutions. The device's own samples count ink (0 is
// white); the negative setting makes them count light.
ScanRenderer MakeTargetRenderer(const target::Optics& optics);

}  // namespace zqscan

// The dialog's pictures of the printed test target, drawn by the target
// renderer so that they show the target the scanner tests.
#pragma once

#include "resources/tools/canvas.h"

namespace res_tools {

// 186: the printed test image, 100 x 118.
Canvas TestImagePicture();
// 185: the scanner glass with the test image face down in its top right
// corner, as the scanner sees it, 100 x 118.
Canvas ScannerGlassPicture();
// 182: a small picture of the test image, 75 x 70.
Canvas SmallTestImagePicture();

}  // namespace res_tools

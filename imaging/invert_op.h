#pragma once

#include "imaging/image_op.h"

// Inverts the owned image in place (each byte becomes 255 minus itself) for
// grey 1, 4 and 8-bit and RGB 8-bit images; other images pass unchanged.
class MInvertOp : public MImageOp {
 public:
  MInvertOp() = default;

  MRESULT Run(MBitmap** out) override;
};

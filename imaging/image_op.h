#pragma once

#include "common/mresult.h"

class MBitmap;

// Base of the image operations. An operation owns the image given with
// SetImage (released when it gets another, on Reset and on destruction).
// An image passed to Process stays the caller's; results delivered through
// `out` belong to the caller.
//
// Run and Process are defined in terms of each other: every operation
// overrides one of them. The virtual operations keep a fixed order, shared
// by all operations.
class MImageOp {
 public:
  MImageOp(const MImageOp&) = delete;
  MImageOp& operator=(const MImageOp&) = delete;

  virtual ~MImageOp();
  virtual MRESULT Reset();
  virtual MRESULT SetImage(MBitmap* image);
  // Processes the owned image into *out; afterwards the operation owns nothing.
  // MR_LOGIC_ERROR for a null out or no owned image.
  virtual MRESULT Run(MBitmap** out);
  // Base: runs on a copy of src.
  virtual MRESULT Process(MBitmap* src, MBitmap** out);

 protected:
  MImageOp() = default;

  MBitmap* m_image = nullptr;
};

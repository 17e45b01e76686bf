/*
 * Passes an owned image through an operation: Run empties m_image before it calls Process, while
 * the base Process makes a copy of src the owned image and calls Run.
 */
#include "imaging/image_op.h"

#include "imaging/bitmap.h"
#include "imaging/detail/op_support.h"

MImageOp::~MImageOp() { delete m_image; }

MRESULT MImageOp::Reset() {
  delete m_image;
  m_image = nullptr;
  return MR_OKAY;
}

MRESULT MImageOp::SetImage(MBitmap* image) {
  // Setting the image already owned must not delete it.
  if (image != m_image) {
    delete m_image;
    m_image = image;
  }
  return MR_OKAY;
}

MRESULT MImageOp::Run(MBitmap** out) {
  if (out == nullptr || m_image == nullptr) {
    return MR_LOGIC_ERROR;
  }
  MBitmap* image = m_image;
  m_image = nullptr;
  *out = nullptr;
  const MRESULT result = Process(image, out);
  // An operation may deliver its input as the result, which then belongs to the caller.
  if (*out != image) {
    delete image;
  }
  return result;
}

MRESULT MImageOp::Process(MBitmap* src, MBitmap** out) {
  if (src == nullptr) {
    return MR_LOGIC_ERROR;
  }
  MBitmap* copy = imaging_detail::CopyImage(*src);
  if (copy == nullptr) {
    return MR_OUT_OF_MEMORY;
  }
  SetImage(copy);
  return Run(out);
}

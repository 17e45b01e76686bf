/*
 * Takes an image through crop, downsampling, conversion and inversion in this fixed order,
 * skipping steps that have no setting. CurrentImage carries the image from step to step and
 * deletes the intermediate ones, but not src. A failed step keeps the later ones from running, and
 * the image reached so far still goes to the caller. As the crop comes first, the other steps work
 * on the area alone.
 */
#include "imaging/prepare_op.h"

#include "imaging/bitmap.h"
#include "imaging/convert_op.h"
#include "imaging/crop_op.h"
#include "imaging/downsample_op.h"
#include "imaging/invert_op.h"
#include "imaging/detail/op_support.h"

namespace {

// The current image of the steps: each result replaces it, and the image
// replaced is released unless it is the caller's source.
class CurrentImage {
 public:
  explicit CurrentImage(MBitmap* src) : m_src(src), m_current(src) {}

  MBitmap* Get() const { return m_current; }
  bool IsSource() const { return m_current == m_src; }

  // Runs one operation on the current image and takes its result.
  MRESULT Apply(MImageOp& op) {
    MBitmap* next = nullptr;
    const MRESULT result = op.Process(m_current, &next);
    // A step can fail without delivering an image, or hand back its input; the current image then
    // stays.
    if (next != nullptr && next != m_current) {
      Replace(next);
    }
    return result;
  }

  void Replace(MBitmap* next) {
    if (!IsSource()) {
      delete m_current;
    }
    m_current = next;
  }

 private:
  MBitmap* m_src;
  MBitmap* m_current;
};

}  // namespace

MRESULT MPrepareOp::Reset() {
  m_percent = -1.0f;
  m_areaLeft = m_areaTop = m_areaRight = m_areaBottom = -1.0f;
  m_invert = false;
  m_pixelType = -1;
  m_depthCode = -1;
  return MImageOp::Reset();
}

MRESULT MPrepareOp::Process(MBitmap* src, MBitmap** out) {
  if (src == nullptr || out == nullptr) {
    return MR_LOGIC_ERROR;
  }
  CurrentImage current(src);
  MRESULT result = MR_OKAY;
  bool ran = false;
  if (HasArea()) {
    MCropOp crop;
    crop.SetUnits(CROPUNITS_INCHES);
    crop.SetRect(m_areaLeft, m_areaTop, m_areaRight, m_areaBottom);
    result = current.Apply(crop);
    ran = true;
  }
  if (result == MR_OKAY && m_percent != -1.0f) {
    MDownsampleOp downsample;
    result = downsample.SetPercent(m_percent);
    if (result == MR_OKAY) {
      result = current.Apply(downsample);
    }
    ran = true;
  }
  // One of the two settings is enough to get here; the other then goes to the converter's setter
  // as -1, and the returned code decides.
  if (result == MR_OKAY && (m_pixelType != -1 || m_depthCode != -1)) {
    MConvertOp convert;
    result = convert.SetPixelType(m_pixelType);
    if (result == MR_OKAY) {
      result = convert.SetSampleDepth(m_depthCode);
    }
    if (result == MR_OKAY) {
      result = current.Apply(convert);
    }
    ran = true;
  }
  // Without a step that made a new image, src is copied: the caller expects an image of its own,
  // and the inversion below works in place.
  if (result == MR_OKAY && !ran) {
    MBitmap* copy = imaging_detail::CopyImage(*src);
    if (copy != nullptr) {
      current.Replace(copy);
    } else {
      result = MR_OUT_OF_MEMORY;
    }
  }
  if (result == MR_OKAY && m_invert) {
    MInvertOp invert;
    // The image belongs to the operation until Run gives it back. MInvertOp returns the same
    // pointer even when it fails, so current stays valid and nothing is replaced.
    invert.SetImage(current.Get());
    MBitmap* inverted = nullptr;
    result = invert.Run(&inverted);
  }
  *out = current.Get();
  return result;
}

MRESULT MPrepareOp::SetArea(float left, float top, float right, float bottom) {
  m_areaLeft = left;
  m_areaTop = top;
  m_areaRight = right;
  m_areaBottom = bottom;
  return MR_OKAY;
}

MRESULT MPrepareOp::SetDownsamplePercent(float percent) {
  // Stored unchecked: a percent outside 1 to 100, other than -1, makes Process fail later.
  m_percent = percent;
  return MR_OKAY;
}

MRESULT MPrepareOp::SetInvert(bool invert) {
  m_invert = invert;
  return MR_OKAY;
}

MRESULT MPrepareOp::SetTargetPixelType(int32_t pixelType) {
  m_pixelType = pixelType;
  return MR_OKAY;
}

MRESULT MPrepareOp::SetTargetDepth(int32_t depthCode) {
  m_depthCode = depthCode;
  return MR_OKAY;
}

bool MPrepareOp::HasArea() const {
  // An edge of exactly -1 counts as not set, and one such edge is enough to switch the crop off.
  return m_areaLeft != -1.0f && m_areaTop != -1.0f && m_areaRight != -1.0f &&
         m_areaBottom != -1.0f;
}

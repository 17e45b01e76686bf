/*
 * Turns the area settings of a test's parameter file into newly cut bitmaps. GetTestAreas reads
 * one section at a time and hands it to CutTestArea, which tries the current bitmaps in slot
 * order. For each bitmap CutFrom checks what it offers, gets a rectangle on the bed from Place,
 * shifts it to the bitmap's origin and lets MPrepareOp cut and convert. Slots and count are set
 * separately: whoever fills the slots must call SetCount afterwards, because only slots below the
 * count are tried.
 */
#include "testhandler/test_area_source.h"

#include <algorithm>

#include "imaging/bitmap.h"
#include "imaging/prepare_op.h"
#include "testhandler/area_rules.h"

namespace {

// Bits per sample that a depth code asks for.
int32_t BitsOfDepthCode(int32_t depthCode) {
  switch (depthCode) {
    case BITDEPTH_4: return 4;
    case BITDEPTH_8: return 8;
    case BITDEPTH_16: return 16;
    default: return 1;
  }
}

// Whether `bitmap` offers what the area asks of it; 0 or the refusal.
MRESULT CheckRequirements(const MBitmap& bitmap, const TestAreaSpec& spec) {
  // Both axes must reach the minimum: an area asking for 300 by 300 is refused by a bitmap of 300
  // by 200.
  if (spec.hasResolution &&
      (spec.xResolution > bitmap.GetXResolution() || spec.yResolution > bitmap.GetYResolution()))
    return MR_RESOLUTION_UNAVAILABLE;
  // Only a request for RGB is refused here; a gray area may come from an RGB bitmap, since CutFrom
  // passes the wanted type on to the conversion.
  if (spec.hasPixelType && spec.pixelType == BITMAPTYPE_RGB &&
      bitmap.GetPixelType() != BITMAPTYPE_RGB)
    return MR_PIXEL_TYPE_UNAVAILABLE;
  if (spec.hasBitDepth && bitmap.GetBitsPerSample() < BitsOfDepthCode(spec.depthCode))
    return MR_BIT_DEPTH_UNAVAILABLE;
  return MR_OKAY;
}

bool Contains(const FloatRect& outer, const FloatRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

TestAreaSource::~TestAreaSource() { FreeBitmaps(); }

void TestAreaSource::FreeBitmaps() {
  // Walks every slot, not just those below the count, so bitmaps stored before SetCount was called
  // are freed too. Clearing each pointer lets the destructor run this again after the handler's
  // own call.
  for (MBitmap*& slot : m_slots) {
    delete slot;
    slot = nullptr;
  }
  m_count = 0;
}

void TestAreaSource::SetCount(int count) { m_count = std::clamp(count, 0, kMaxBitmaps); }

MRESULT TestAreaSource::CutTestArea(const TestAreaSpec& spec, std::unique_ptr<MBitmap>& area,
                                    int* slot) const {
  area.reset();
  MRESULT result = MR_BITMAP_REQUIRED_BEFORE_TEST;
  for (int i = 0; i < m_count; ++i) {
    // A refusal only moves the search on: with a minimum of 200 dots per inch and slots of 100 and
    // 300, slot 0 refuses and slot 1 is cut.
    result = CutFrom(m_slots[i], spec, area);
    if (result == MR_OKAY) {
      if (slot) *slot = i;
      break;
    }
  }
  return result;
}

MRESULT TestAreaSource::CutFrom(MBitmap* bitmap, const TestAreaSpec& spec,
                                std::unique_ptr<MBitmap>& area) const {
  // An empty slot skips the checks but still goes through Place, so a placement error is returned
  // ahead of the missing bitmap.
  if (bitmap) {
    if (MRESULT refused = CheckRequirements(*bitmap, spec)) return refused;
  }
  std::optional<FloatRect> rect;
  if (MRESULT refused = Place(spec, rect)) return refused;
  if (!bitmap) return MR_BITMAP_REQUIRED_BEFORE_TEST;

  MPrepareOp prepare;
  if (rect) {
    // From the bed to the bitmap, whose first pixel lies at its origin.
    rect->Offset(-bitmap->GetXOrigin(), -bitmap->GetYOrigin());
    float widthInches = bitmap->GetWidth() / bitmap->GetXResolution();
    float heightInches = bitmap->GetHeight() / bitmap->GetYResolution();
    // Stated as what must hold, so that a rectangle a NaN offset spoiled fails.
    if (!(rect->left >= 0.0f && rect->top >= 0.0f && rect->right <= widthInches &&
          rect->bottom <= heightInches))
      return MR_TEST_AREA_OUTSIDE_ACQUIRED_BITMAP;
    prepare.SetArea(rect->left, rect->top, rect->right, rect->bottom);
  }
  if (spec.hasInverse) prepare.SetInvert(spec.inverse);
  if (spec.hasPixelType) prepare.SetTargetPixelType(spec.pixelType);
  if (spec.hasBitDepth) prepare.SetTargetDepth(spec.depthCode);
  MBitmap* result = nullptr;
  MRESULT code = prepare.Process(bitmap, &result);
  // After a failure the result may be the current bitmap itself, which stays ours.
  if (code != MR_OKAY) {
    if (result != bitmap) delete result;
    return code;
  }
  area.reset(result);
  return MR_OKAY;
}

MRESULT TestAreaSource::Place(const TestAreaSpec& spec, std::optional<FloatRect>& rect) const {
  bool onBed = SameName(spec.element, "scanner_bed");
  if (onBed || SameName(spec.element, "target")) {
    // Without an area the rectangle stays unset, and CutFrom then processes the whole bitmap.
    if (!spec.hasArea) return MR_OKAY;
    const FloatRect& area = spec.area;
    if (!(area.left >= 0.0f && area.top >= 0.0f && area.right - area.left <= kBedWidth &&
          area.bottom - area.top <= kBedLength))
      return MR_TEST_AREA_OUTSIDE_ELEMENT;
    rect = area;
    if (!onBed) rect->Offset(m_targets.XOffset(), m_targets.YOffset());
    return MR_OKAY;
  }
  FloatRect entry;
  if (MRESULT missing = m_targets.Find(spec.element, entry)) return missing;
  if (!spec.hasArea) {
    rect = entry;
    return MR_OKAY;
  }
  // The area counts from the entry's corner: at 0.1, 0.1 in an entry starting at 1, 2 it lies at
  // 1.1, 2.1 on the bed.
  rect = spec.area;
  rect->Offset(entry.left, entry.top);
  return Contains(entry, *rect) ? MR_OKAY : MR_TEST_AREA_OUTSIDE_ELEMENT;
}

MRESULT TestAreaSource::GetTestAreas(const char* configFile, int16_t numAreas,
                                     MBitmap* areas[kMaxAreas], ErrorInfo& errors,
                                     AreaSource* sources) const {
  // The plug-in's array has no room for more.
  if (numAreas > kMaxAreas)
    return RefuseValue(errors, MR_PARAM_OUT_OF_RANGE, configFile, "numareas");
  for (int i = 0; i < numAreas; ++i) {
    TestAreaSpec spec;
    std::unique_ptr<MBitmap> area;
    MRESULT result = ReadTestArea(configFile, i, spec, errors);
    // Set before the result is judged, so a failed area still names its element.
    if (sources) sources[i].element = spec.element;
    if (result != MR_OKAY) return result;
    result = CutTestArea(spec, area, sources ? &sources[i].slot : nullptr);
    // The section whose area could not be cut, in place of what its lookups left.
    if (result != MR_OKAY) return RefuseValue(errors, result, configFile, TestAreaSection(i).c_str());
    areas[i] = area.release();
  }
  return MR_OKAY;
}

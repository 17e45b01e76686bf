#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/error_info.h"
#include "common/mresult.h"
#include "imaging/float_rect.h"
#include "testhandler/target_table.h"
#include "testhandler/test_area.h"

class MBitmap;

// Where test areas come from: the current bitmaps that the last scan or image
// file left in eight slots, and the target table that places areas on the
// printed target. The test handler owns one for its whole life.
class TestAreaSource {
 public:
  static constexpr int kMaxBitmaps = 8;
  // The test-area array handed to a plug-in has this many entries.
  static constexpr int kMaxAreas = 50;

  TestAreaSource() = default;
  TestAreaSource(const TestAreaSource&) = delete;
  TestAreaSource& operator=(const TestAreaSource&) = delete;
  ~TestAreaSource();

  TargetTable& Targets() { return m_targets; }
  const TargetTable& Targets() const { return m_targets; }

  // Frees every current bitmap; the count is 0 afterwards.
  void FreeBitmaps();
  // The kMaxBitmaps slots, filled from slot 0 by a scan or an image reader.
  // A bitmap put into a slot belongs to this object from then on.
  MBitmap** Slots() { return m_slots; }
  // How many slots, from slot 0, hold current bitmaps (limited to kMaxBitmaps).
  void SetCount(int count);
  int Count() const { return m_count; }

  // Where a test area came from: the element its section names and the
  // slot of the bitmap it was cut from, -1 when it was not cut.
  struct AreaSource {
    std::string element;
    int slot = -1;
  };

  // Cuts and converts the area from the first current bitmap that can give
  // it; `slot`, when given, receives that bitmap's slot. The result is that
  // of the last bitmap tried, or MR_BITMAP_REQUIRED_BEFORE_TEST without
  // bitmaps.
  MRESULT CutTestArea(const TestAreaSpec& spec, std::unique_ptr<MBitmap>& area, int* slot = nullptr) const;
  // Reads and cuts areas 0 to numAreas - 1 of `configFile` into `areas` until
  // one fails; the areas cut before a failure stay in the array (owned by the
  // caller). More than kMaxAreas areas are refused with MR_PARAM_OUT_OF_RANGE.
  // `sources`, when given, receives where each area came from.
  MRESULT GetTestAreas(const char* configFile, int16_t numAreas, MBitmap* areas[kMaxAreas],
                       ErrorInfo& errors, AreaSource* sources = nullptr) const;

 private:
  MRESULT CutFrom(MBitmap* bitmap, const TestAreaSpec& spec, std::unique_ptr<MBitmap>& area) const;
  // The area's rectangle on the bed, or none for the whole bitmap.
  MRESULT Place(const TestAreaSpec& spec, std::optional<FloatRect>& rect) const;

  MBitmap* m_slots[kMaxBitmaps] = {};
  int m_count = 0;
  TargetTable m_targets;
};

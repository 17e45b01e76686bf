#pragma once

#include <cstdint>

#include "common/error_info.h"
#include "common/mresult.h"
#include "imaging/float_rect.h"

// The named patches of the printed target, in inches on the scanner bed as
// the target description gives them, and the shift of the target that the
// reference-mark test measured.
class TargetTable {
 public:
  static constexpr int kMaxEntries = 100;
  static constexpr int kNameSize = 80;

  struct Entry {
    char name[kNameSize];
    float left;
    float top;
    float right;
    float bottom;
  };

  // Adds the entries of a target description file; reading stops at the
  // first failure, keeping the entries read before it.
  MRESULT Read(const char* path, ErrorInfo& errors);
  void SetOffset(float x, float y);
  // The first entry named `name` in any case, moved by the offset;
  // MR_TARGET_ELEMENT_NOT_FOUND when there is none or `name` is empty.
  MRESULT Find(const char* name, FloatRect& rect) const;

  int32_t Count() const { return m_count; }
  const Entry& At(int index) const { return m_entries[index]; }
  float XOffset() const { return m_xOffset; }
  float YOffset() const { return m_yOffset; }

 private:
  int32_t m_count = 0;
  float m_xOffset = 0.0f;
  float m_yOffset = 0.0f;
  Entry m_entries[kMaxEntries] = {};
};

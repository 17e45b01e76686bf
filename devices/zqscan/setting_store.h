#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "devices/zqscan/scan_stream.h"

namespace zqscan {

// The present values of one model's settings. The two-view model keeps one
// bank per view; the view type setting picks the bank that set commands and
// inquiries reach.
class SettingStore {
 public:
  enum class SetResult { Stored, Clamped, Refused };

  // initial: present values that replace the table's initial ones.
  SettingStore(int model, std::map<int, int> initial);

  void Reset();
  // Whether the model has the setting of an index into Settings().
  bool Has(int index) const;
  int16_t Minimum(int index) const;
  int16_t Maximum(int index) const;
  int16_t Present(int index) const { return PresentIn(index, SelectedView()); }
  int16_t PresentIn(int index, int view) const;
  // Stores a value in the selected view; out of range values are clamped to
  // the range, values a discrete setting does not know are refused.
  SetResult Set(int index, int32_t value);

  // The number of views a scan delivers, and the one set commands reach.
  int ScanViews() const;
  int SelectedView() const;
  ViewFormat Format(int view) const;

 private:
  int Bank(int index, int view) const;
  int16_t Value(int number, int view) const;
  SetResult SetDataType(int index, int32_t value);
  SetResult SetDataWidth(int index, int32_t value);

  int m_model;
  std::map<int, int> m_initial;
  std::array<std::vector<int16_t>, 2> m_banks;
};

}  // namespace zqscan

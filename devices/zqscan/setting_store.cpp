/*
 * Keeps the present settings of a model in two banks of 16-bit values, both indexed like the
 * settings table, and turns them into the image format of a view. Reads and writes go through
 * Bank, which chooses the bank from the setting, the model and the view. Data type and data width
 * depend on each other, so Set hands them to functions of their own, while other settings are
 * clamped to their range. Format then derives pixel, byte and line counts from the stored values.
 */
#include "devices/zqscan/setting_store.h"

#include <algorithm>
#include <span>

#include "devices/zqscan/device_tables.h"

namespace zqscan {
namespace {

constexpr int kGreyLineModel = 1;

// The data widths of a data type; a change of type selects the first.
std::span<const int> WidthsFor(int dataType) {
  static constexpr int kLineArt[] = {1};
  static constexpr int kGrey[] = {8, 4, 10};
  static constexpr int kColour[] = {24, 30};
  switch (dataType) {
    case 0: return kLineArt;
    case 4: return kGrey;
    case 5: return kColour;
    default: return {};
  }
}

bool Contains(std::span<const int> values, int32_t value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// Bits one pixel takes on the wire: 10-bit samples travel in 16 bits.
int WireBits(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 10: return 16;
    case 30: return 48;
    default: return bitsPerPixel;
  }
}

int Index(int number) { return FindSettingByNumber(number); }

}  // namespace

SettingStore::SettingStore(int model, std::map<int, int> initial)
    : m_model(model), m_initial(std::move(initial)) {
  Reset();
}

void SettingStore::Reset() {
  std::span<const SettingSpec> settings = Settings();
  for (std::vector<int16_t>& bank : m_banks) {
    bank.resize(settings.size());
    for (std::size_t i = 0; i < settings.size(); ++i) {
      auto it = m_initial.find(settings[i].number);
      bank[i] = it != m_initial.end() ? static_cast<int16_t>(it->second) : settings[i].initial;
    }
    // The grey line starts in grey, the only type it has besides line art.
    if (m_model == kGreyLineModel && !m_initial.contains(kDataType)) bank[Index(kDataType)] = 4;
  }
}

bool SettingStore::Has(int index) const { return ModelHas(m_model, Settings()[index].feature); }

int16_t SettingStore::Minimum(int index) const { return Settings()[index].minimum; }

int16_t SettingStore::Maximum(int index) const {
  // Ending the range at 4 is what makes SetDataType refuse colour, type 5, on this model.
  if (m_model == kGreyLineModel && Settings()[index].number == kDataType) return 4;
  return Settings()[index].maximum;
}

int16_t SettingStore::PresentIn(int index, int view) const {
  return m_banks[Bank(index, view)][index];
}

SettingStore::SetResult SettingStore::Set(int index, int32_t value) {
  int number = Settings()[index].number;
  if (number == kDataType) return SetDataType(index, value);
  if (number == kDataWidth) return SetDataWidth(index, value);
  // The clamp works on 32 bits, before the value is narrowed. Narrowed first, 70000 would wrap to
  // 4464 and could pass as a value in range.
  int32_t stored = std::clamp<int32_t>(value, Minimum(index), Maximum(index));
  m_banks[Bank(index, SelectedView())][index] = static_cast<int16_t>(stored);
  return stored == value ? SetResult::Stored : SetResult::Clamped;
}

SettingStore::SetResult SettingStore::SetDataType(int index, int32_t value) {
  // The two tests catch different values: types without widths, such as 1 to 3, fail the first,
  // and a type above the model's maximum fails the second.
  if (WidthsFor(value).empty() || value > Maximum(index)) return SetResult::Refused;
  int view = SelectedView();
  m_banks[Bank(index, view)][index] = static_cast<int16_t>(value);
  int width = Index(kDataWidth);
  // The old width may not exist in the new type, so it is replaced in the same step: going from
  // 30-bit colour to grey leaves 8 bits.
  m_banks[Bank(width, view)][width] = static_cast<int16_t>(WidthsFor(value).front());
  return SetResult::Stored;
}

SettingStore::SetResult SettingStore::SetDataWidth(int index, int32_t value) {
  // The width is checked against the data type of the selected view, so the type has to be set
  // before a width that only the new type knows.
  if (!Contains(WidthsFor(Present(Index(kDataType))), value)) return SetResult::Refused;
  m_banks[Bank(index, SelectedView())][index] = static_cast<int16_t>(value);
  return SetResult::Stored;
}

int SettingStore::ScanViews() const {
  return ModelHas(m_model, Feature::TwoView) ? Value(kNumViews, 0) : 1;
}

ViewFormat SettingStore::Format(int view) const {
  ViewFormat f;
  f.view = view;
  f.dataType = Value(kDataType, view);
  // This model's depth follows from the data type alone; the stored data width is not consulted.
  if (m_model == kGreyLineModel) {
    f.bitsPerPixel = f.dataType == 0 ? 1 : 4;
  } else {
    f.bitsPerPixel = Value(kDataWidth, view);
  }
  f.compression = Value(kCompression, view);
  f.xResolution = Value(kXResolution, view);
  f.yResolution = Value(kYResolution, view);
  f.xPosition = Value(kXPosition, view);
  f.yPosition = Value(kYPosition, view);
  // A window reaching past the bed is cut at its edge.
  f.xExtent = std::max(0, std::min<int>(Value(kXExtent, view), kBedWidth - f.xPosition));
  f.yExtent = std::max(0, std::min<int>(Value(kYExtent, view), kBedLength - f.yPosition));
  f.negative = Value(kNegative, view) != 0;
  f.mirror = Value(kMirror, view) != 0;
  // Profiles may preset odd resolutions; a format never goes negative.
  f.pixelsPerLine = std::max(0, f.xExtent * f.xResolution / 300);
  f.lines = std::max(0, f.yExtent * f.yResolution / 300);
  // Lines are padded to whole bytes: 2550 one-bit pixels need 318.75 bytes and get 319.
  f.bytesPerLine = (f.pixelsPerLine * WireBits(f.bitsPerPixel) + 7) / 8;
  return f;
}

int SettingStore::SelectedView() const {
  // The bank is read directly because Present calls this function to find its view and would
  // recurse without end. The clamp keeps the result a valid index into the two banks.
  return ModelHas(m_model, Feature::TwoView) ? std::clamp<int>(m_banks[0][Index(kViewType)], 0, 1) : 0;
}

int SettingStore::Bank(int index, int view) const {
  // Shared settings, and every setting of a one-view model, live in bank 0 whatever view is asked
  // for.
  return Settings()[index].perView && ModelHas(m_model, Feature::TwoView) ? view : 0;
}

int16_t SettingStore::Value(int number, int view) const { return PresentIn(Index(number), view); }

}  // namespace zqscan

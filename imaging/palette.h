#pragma once

#include <cstdint>
#include <vector>

// One colour of a colour table. Colours run from 0 to 65535.
struct MPaletteEntry {
  uint16_t used = 0;  // 1 once the entry was set, 0 while only created
  uint16_t index = 0;
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
};

// The colour table of an image. Copies are deep.
class MPalette {
 public:
  // Resizes keeping existing entries; entry i added here starts as {0, i, 0, 0, 0}.
  void SetSize(int32_t count);
  int32_t GetSize() const;
  // Both do nothing for a position outside the table (also when it is empty).
  void SetEntry(int32_t i, const MPaletteEntry& entry);
  void GetEntry(int32_t i, MPaletteEntry& entry) const;

  bool operator==(const MPalette& other) const;

 private:
  bool Holds(int32_t i) const;

  std::vector<MPaletteEntry> m_entries;
};

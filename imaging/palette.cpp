/*
 * Keeps the colour table in a vector, with Holds guarding positions, so that an access outside the
 * table changes neither the table nor the caller's entry.
 */
#include "imaging/palette.h"

#include <cstddef>

void MPalette::SetSize(int32_t count) {
  const size_t oldCount = m_entries.size();
  // A negative count empties the table, as 0 does.
  m_entries.resize(count > 0 ? static_cast<size_t>(count) : 0);
  // Runs when the table grew: from 2 to 4 entries it numbers the new ones 2 and 3.
  for (size_t i = oldCount; i < m_entries.size(); ++i) {
    m_entries[i].index = static_cast<uint16_t>(i);
  }
}

int32_t MPalette::GetSize() const { return static_cast<int32_t>(m_entries.size()); }

void MPalette::SetEntry(int32_t i, const MPaletteEntry& entry) {
  if (Holds(i)) {
    m_entries[static_cast<size_t>(i)] = entry;
  }
}

void MPalette::GetEntry(int32_t i, MPaletteEntry& entry) const {
  if (Holds(i)) {
    entry = m_entries[static_cast<size_t>(i)];
  }
}

bool MPalette::operator==(const MPalette& other) const {
  if (m_entries.size() != other.m_entries.size()) {
    return false;
  }
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const MPaletteEntry& a = m_entries[i];
    const MPaletteEntry& b = other.m_entries[i];
    // The used mark counts as well, so tables of equal colours differ when one has an entry that
    // was merely created.
    if (a.used != b.used || a.index != b.index || a.red != b.red || a.green != b.green ||
        a.blue != b.blue) {
      return false;
    }
  }
  return true;
}

bool MPalette::Holds(int32_t i) const {
  return i >= 0 && static_cast<size_t>(i) < m_entries.size();
}

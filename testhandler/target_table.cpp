#include "testhandler/target_table.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/c_number.h"
#include "platform/text_file.h"
#include "testhandler/area_rules.h"

namespace {

constexpr int kLineSize = 80;  // one read takes at most 79 characters

// Up to four blank-separated numbers as atof reads them; missing ones stay 0.
void ParseNumbers(const char* text, float numbers[4]) {
  for (int i = 0; i < 4; ++i) {
    while (*text == ' ') ++text;
    if (!*text) return;
    numbers[i] = static_cast<float>(platform::CAtof(text));
    while (*text && *text != ' ') ++text;
  }
}

}  // namespace

MRESULT TargetTable::Read(const char* path, ErrorInfo& errors) {
  platform::TextFile file;
  if (!path || !file.Open(path, platform::TextFile::Mode::Read)) {
    SetErrorFile(errors, path);
    return MR_FILE_NOT_FOUND;
  }
  // The name of the last "[" line, and whether its entry still awaits its
  // area. An area line that does not follow its own "[" line still makes an
  // entry: after a completed entry it repeats that entry's name, before the
  // first header it has no name, and an empty name is found by no lookup.
  std::string name;
  bool pending = false;
  int entries = 0;
  char line[kLineSize];
  // The entry that still awaits its area, as its header reads.
  auto missingArea = [&] { return RefuseValue(errors, MR_MISSING_AREAS, path, ("[" + name + "]").c_str()); };
  while (file.ReadLine(line, sizeof line)) {
    line[std::strcspn(line, "\n")] = '\0';
    if (platform::HasControlCharacters(line))
      return RefuseLine(errors, MR_BAD_PARAM, path, file.LineNumber());
    if (line[0] == '[') {
      if (pending) return missingArea();
      name.assign(line + 1, std::strcspn(line + 1, "]"));
      // A header must name its entry.
      if (name.empty()) return RefuseValue(errors, MR_BAD_PARAM, path, line);
      pending = true;
      continue;
    }
    const char* equals = std::strchr(line, '=');
    if (!equals || !SameName(std::string_view(line, equals - line), "area")) continue;
    float xywh[4] = {};
    ParseNumbers(equals + 1, xywh);
    if (!FitsBedLimits(xywh)) return RefuseValue(errors, MR_PARAM_OUT_OF_RANGE, path, "area");
    // The table is full: the entry is refused rather than written past it.
    if (m_count == kMaxEntries)
      return RefuseValue(errors, MR_PARAM_OUT_OF_RANGE, path, name.empty() ? "area" : name.c_str());
    Entry& entry = m_entries[m_count++];
    CopyText(entry.name, name.c_str());
    entry.left = xywh[0];
    entry.top = xywh[1];
    entry.right = xywh[0] + xywh[2];
    entry.bottom = xywh[1] + xywh[3];
    pending = false;
    ++entries;
  }
  if (pending) return missingArea();
  // A description without a single entry is an empty or damaged file.
  if (entries == 0) return RefuseValue(errors, MR_MISSING_AREAS, path, "area");
  return MR_OKAY;
}

void TargetTable::SetOffset(float x, float y) {
  m_xOffset = x;
  m_yOffset = y;
}

MRESULT TargetTable::Find(const char* name, FloatRect& rect) const {
  // An empty name names no entry, also not one made without a name.
  if (!name || !*name) return MR_TARGET_ELEMENT_NOT_FOUND;
  for (int i = 0; i < m_count; ++i) {
    const Entry& entry = m_entries[i];
    if (SameName(entry.name, name)) {
      rect.Set(entry.left, entry.top, entry.right, entry.bottom);
      rect.Offset(m_xOffset, m_yOffset);
      return MR_OKAY;
    }
  }
  return MR_TARGET_ELEMENT_NOT_FOUND;
}

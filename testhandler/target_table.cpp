#include "testhandler/target_table.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "testhandler/area_rules.h"

namespace {

constexpr int kLineSize = 80;  // one read takes at most 79 characters

// Up to four blank-separated numbers as atof reads them; missing ones stay 0.
void ParseNumbers(const char* text, float numbers[4]) {
  for (int i = 0; i < 4; ++i) {
    while (*text == ' ') ++text;
    if (!*text) return;
    numbers[i] = static_cast<float>(std::atof(text));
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
  // The name of the entry whose "[" line has been read and whose area has not.
  bool pending = false;
  std::string pendingName;
  char line[kLineSize];
  while (file.ReadLine(line, sizeof line)) {
    line[std::strcspn(line, "\n")] = '\0';
    if (line[0] == '[') {
      if (pending) return MR_MISSING_AREAS;
      pendingName.assign(line + 1, std::strcspn(line + 1, "]"));
      // A nameless entry would match a test area that names no element.
      if (pendingName.empty()) return RefuseValue(errors, MR_BAD_PARAM, path, line);
      // The table is full: the entry is refused rather than written past it.
      if (m_count == kMaxEntries)
        return RefuseValue(errors, MR_PARAM_OUT_OF_RANGE, path, pendingName.c_str());
      pending = true;
      continue;
    }
    const char* equals = std::strchr(line, '=');
    if (!equals || !SameName(std::string_view(line, equals - line), "area")) continue;
    // An area line must complete the entry its own "[" line started.
    if (!pending) return RefuseValue(errors, MR_BAD_PARAM, path, "area");
    float xywh[4] = {};
    ParseNumbers(equals + 1, xywh);
    if (!FitsBedLimits(xywh)) return RefuseValue(errors, MR_PARAM_OUT_OF_RANGE, path, "area");
    Entry& entry = m_entries[m_count++];
    CopyText(entry.name, pendingName.c_str());
    entry.left = xywh[0];
    entry.top = xywh[1];
    entry.right = xywh[0] + xywh[2];
    entry.bottom = xywh[1] + xywh[3];
    pending = false;
  }
  return pending ? MR_MISSING_AREAS : MR_OKAY;
}

void TargetTable::SetOffset(float x, float y) {
  m_xOffset = x;
  m_yOffset = y;
}

MRESULT TargetTable::Find(const char* name, FloatRect& rect) const {
  for (int i = 0; i < m_count; ++i) {
    const Entry& entry = m_entries[i];
    if (name && SameName(entry.name, name)) {
      rect.Set(entry.left, entry.top, entry.right, entry.bottom);
      rect.Offset(m_xOffset, m_yOffset);
      return MR_OKAY;
    }
  }
  return MR_TARGET_ELEMENT_NOT_FOUND;
}

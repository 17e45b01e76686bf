// The string table of scanvet. The resource library serves it; the program
// keeps this same table for the one message it shows when the library is
// missing.
#pragma once

#include <span>

namespace scanvet_res {

struct StringEntry {
  int id;
  const char* text;
};

// String 122, also the title of the program's dialogs.
inline constexpr char kProgramTitle[] = "ZQ Scanner Diagnostics";

// The text of string `id`, or null when the table has none.
const char* StringText(int id);

// The whole table, sorted by id.
std::span<const StringEntry> Strings();

}  // namespace scanvet_res

/*
 * Reads, replaces and appends whole files over the platform's raw file, reporting any failure as
 * false. A write counts as done only once the file has also closed without error.
 */
#include "app/whole_file.h"

#include "platform/file_system.h"

namespace {

bool WriteAll(platform::RawFile& file, std::string_view contents) {
  // A short write is a failure too, not just a negative result.
  return file.Write(contents.data(), contents.size()) == static_cast<int64_t>(contents.size());
}

}  // namespace

bool ReadWholeFile(std::string_view path, std::string& contents) {
  contents.clear();
  platform::RawFile file;
  if (!file.Open(path, platform::RawFile::kRead)) return false;
  char buffer[1 << 16];
  for (;;) {
    const int64_t got = file.Read(buffer, sizeof buffer);
    // On a read error, contents keeps the part read so far.
    if (got < 0) return false;
    if (got == 0) return true;
    contents.append(buffer, static_cast<size_t>(got));
  }
}

bool ReplaceWholeFile(std::string_view path, std::string_view contents) {
  platform::FileReplacement replacement(path);
  if (!replacement.Begin()) return false;
  platform::RawFile file;
  bool written = file.Open(replacement.TempPath(), platform::RawFile::kWrite) && WriteAll(file, contents);
  // Close comes first in the condition so that it runs even after a failed write, and before
  // Commit puts the new file in place.
  written = file.Close() && written;
  return written && replacement.Commit();
}

bool AppendToFile(std::string_view path, std::string_view contents) {
  platform::RawFile file;
  if (!file.Open(path, platform::RawFile::kWrite | platform::RawFile::kCreate | platform::RawFile::kAppend))
    return false;
  const bool written = WriteAll(file, contents);
  return file.Close() && written;
}

#include "platform/whole_file.h"

#include "platform/file_system.h"

namespace {

bool WriteAll(platform::RawFile& file, std::string_view contents) {
  return file.Write(contents.data(), contents.size()) == static_cast<int64_t>(contents.size());
}

}  // namespace

std::string WithExtension(std::string_view path, std::string_view extension) {
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  return std::string(hasExtension ? path.substr(0, dot) : path) + std::string(extension);
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? "" : path.substr(0, slash + 1));
}

bool ReadWholeFile(std::string_view path, std::string& contents) {
  contents.clear();
  platform::RawFile file;
  if (!file.Open(path, platform::RawFile::kRead)) return false;
  char buffer[1 << 16];
  for (;;) {
    const int64_t got = file.Read(buffer, sizeof buffer);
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

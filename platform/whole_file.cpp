/*
 * Builds whole-file reading, replacing and appending on RawFile, and splits paths at their last
 * separator or dot. Writing counts as successful only if the close succeeds as well.
 */
#include "platform/whole_file.h"

#include "platform/file_system.h"

namespace platform {
namespace {

bool WriteAll(RawFile& file, std::string_view contents) {
  return file.Write(contents.data(), contents.size()) == static_cast<int64_t>(contents.size());
}

}  // namespace

std::string WithExtension(std::string_view path, std::string_view extension) {
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  // A dot in a folder name is no extension: "run.1/log" with ".html" becomes "run.1/log.html".
  const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  return std::string(hasExtension ? path.substr(0, dot) : path) + std::string(extension);
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? "" : path.substr(0, slash + 1));
}

bool ReadWholeFile(std::string_view path, std::string& contents) {
  contents.clear();
  RawFile file;
  if (!file.Open(path, RawFile::kRead)) return false;
  char buffer[1 << 16];
  for (;;) {
    const int64_t got = file.Read(buffer, sizeof buffer);
    // `contents` keeps what was read before the failure.
    if (got < 0) return false;
    if (got == 0) return true;
    contents.append(buffer, static_cast<size_t>(got));
  }
}

bool ReplaceWholeFile(std::string_view path, std::string_view contents) {
  FileReplacement replacement(path);
  if (!replacement.Begin()) return false;
  RawFile file;
  // The new bytes go to the temporary path, so `path` is not opened for writing here.
  bool written = file.Open(replacement.TempPath(), RawFile::kWrite) && WriteAll(file, contents);
  // Close comes first in the expression so that it runs even after a failed write, and before
  // Commit.
  written = file.Close() && written;
  return written && replacement.Commit();
}

bool AppendToFile(std::string_view path, std::string_view contents) {
  RawFile file;
  if (!file.Open(path, RawFile::kWrite | RawFile::kCreate | RawFile::kAppend))
    return false;
  const bool written = WriteAll(file, contents);
  return file.Close() && written;
}

}  // namespace platform

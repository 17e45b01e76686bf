/*
 * Checks the entries of the installed-file list against the disk and writes a report line for
 * each. Fields are known by their position alone, so lines have to be read strictly in order:
 * model, count, then four per entry. A list without a count line gives a report without entries.
 * The model can also be read by itself, from a fresh opening of the list.
 */
#include "app/installed_files.h"

#include <cstdio>
#include <string_view>

#include "platform/c_number.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/text_file.h"

namespace {

// A list line holds at most 254 characters.
constexpr size_t kLineSize = 255;

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlank);
  // A blank text has to leave here: substr would throw when given npos as its start.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// The next line, trimmed; false at the end of the file.
bool ReadTrimmed(platform::TextFile& file, std::string& line) {
  char buffer[kLineSize];
  // At the end of the file `line` keeps its old content, so callers must test the result or clear
  // it beforehand.
  if (!file.ReadLine(buffer, sizeof buffer)) return false;
  line = Trim(buffer);
  return true;
}

std::string FormatEntry(const char* format, const std::string& path, const char* a, const char* b = "") {
  // The first pass only measures, as snprintf with a null buffer returns the length without the
  // NUL. The second may write one byte more, which falls on the string's own terminator. A format
  // with fewer fields, as for "Not Found", ignores the surplus argument.
  const int length = std::snprintf(nullptr, 0, format, path.c_str(), a, b);
  std::string text(static_cast<size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, path.c_str(), a, b);
  return text;
}

}  // namespace

std::string InstalledFileListPath() { return platform::JoinPath(platform::CurrentDirectory(), "util\\file.lst"); }

void WriteInstalledFileReport(const std::string& listPath, const std::string& reportPath) {
  platform::TextFile list;
  platform::TextFile report;
  if (!list.Open(listPath, platform::TextFile::Mode::Read) ||
      !report.Open(reportPath, platform::TextFile::Mode::Write)) {
    return;
  }
  std::string line;
  ReadTrimmed(list, line);  // the model, read again by the model check
  const int32_t count = ReadTrimmed(list, line) ? platform::CAtol(line.c_str()) : 0;
  const std::string windowsFolder = platform::WindowsFolder();
  const std::string systemFolder = platform::SystemFolder();
  for (int32_t entry = 0; entry < count; ++entry) {
    std::string keyword, name, size, unused;
    if (!ReadTrimmed(list, keyword) || !ReadTrimmed(list, name) || !ReadTrimmed(list, size)) break;
    // The result is ignored on purpose of the format: the last entry is still reported when its
    // unused line is absent.
    ReadTrimmed(list, unused);
    // Only the exact word "Win" selects the Windows folder; any other keyword means the system
    // folder.
    const std::string path = (keyword == "Win" ? windowsFolder : systemFolder) + "\\" + name;
    platform::FileStatus status;
    if (platform::GetFileStatus(path, status)) {
      const bool correct = status.size == platform::CAtol(size.c_str());
      report.Write(FormatEntry("%-50s%10s%16s\n", path, "Found", correct ? "Correct Size" : "Incorrect Size"));
    } else {
      report.Write(FormatEntry("%-50s%10s\n", path, "Not Found"));
    }
  }
}

bool ReadSupportedModel(const std::string& listPath, std::string& model) {
  platform::TextFile list;
  if (!list.Open(listPath, platform::TextFile::Mode::Read)) return false;
  // An empty list leaves the model "" and still returns true, as the file could be opened.
  model.clear();
  ReadTrimmed(list, model);
  return true;
}

// Reading the test configuration: its lines, the item files they name, the
// item names derived from those files.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/text_file.h"
#include "platform/ui_services.h"
#include "testhandler/area_rules.h"
#include "testhandler/test_handler.h"

namespace {

// One read takes at most 79 characters; a longer line is read in pieces, each
// processed as a line of its own.
constexpr int kLineSize = 80;
// Lines of a scanner script as read for its name and version.
constexpr int kScriptLineSize = 256;

constexpr std::string_view kBlanks = " \t";

struct ItemKeyword {
  std::string_view keyword;
  ItemKind kind;
};

constexpr ItemKeyword kItemKeywords[] = {
    {"test", ITEM_TEST},       {"scan", ITEM_SCAN},       {"file", ITEM_READFILE},
    {"reqtest", ITEM_REQTEST}, {"reqscan", ITEM_REQSCAN},
};

std::string_view Trim(std::string_view text, std::string_view characters) {
  size_t first = text.find_first_not_of(characters);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

std::string_view WithoutLineEnd(const char* line) { return {line, std::strcspn(line, "\n")}; }

// The number of areas a test file asks for: a whole number from 0 to the
// plug-ins' limit, blanks around it allowed.
MRESULT ParseAreaCount(std::string_view text, int16_t& count) {
  text = Trim(text, " \t");
  size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string_view::npos)
    return MR_BAD_PARAM;
  const long value = std::strtol(std::string(text).c_str(), nullptr, 10);
  if (value < 0 || value > TestAreaSource::kMaxAreas) return MR_PARAM_OUT_OF_RANGE;
  count = static_cast<int16_t>(value);
  return MR_OKAY;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = platform::AsciiLower(c);
  return lower;
}

// The item name of a configuration file name: the text after the last
// separator, without its extension. False when there is no separator.
bool DeriveItemName(const std::string& configFile, std::string& name) {
  size_t separator = configFile.rfind('/');
  if (separator == std::string::npos) separator = configFile.rfind('\\');
  if (separator == std::string::npos) return false;
  size_t dot = configFile.rfind('.');
  size_t end = dot != std::string::npos && dot > separator ? dot : configFile.size();
  name = configFile.substr(separator + 1, end - separator - 1);
  return true;
}

MRESULT NameItem(ActionItem& item, ErrorInfo& errors) {
  if (DeriveItemName(item.configFile, item.name)) return MR_OKAY;
  platform::Ui().ShowMessage("Test Handler config file error: Bad filename in GetFileData.",
                             "Test Handler", platform::MessageButtons::Ok);
  SetErrorKey(errors, item.configFile.c_str());
  return MR_BAD_PARAM;
}

}  // namespace

MRESULT TestHandler::ReadConfig(const char* path, ErrorInfo& errors) {
  MRESULT result = ReadConfigFile(path, errors);
  // The record sums up what stopped the reading, as a run's record does.
  if (result != MR_OKAY) errors.code = result;
  return result;
}

MRESULT TestHandler::ReadConfigFile(const char* path, ErrorInfo& errors) {
  ClearItems();
  platform::TextFile file;
  if (!path || !file.Open(path, platform::TextFile::Mode::Read)) {
    SetErrorFile(errors, path);
    return MR_FILE_NOT_FOUND;
  }
  MRESULT result = MR_OKAY;
  char line[kLineSize];
  while (result == MR_OKAY && file.ReadLine(line, sizeof line)) {
    if (!platform::HasControlCharacters(line)) {
      result = ProcessLine(line, errors);
    } else {
      // Not a configuration at all: the line, not its bytes, is named.
      result = RefuseLine(errors, MR_PARAM_UNRECOGNIZED, path, file.LineNumber());
    }
  }
  file.Close();
  // The key alone does not say where it was written.
  if (result == MR_PARAM_UNRECOGNIZED) SetErrorFile(errors, path);
  if (result != MR_OKAY) return result;

  m_logger.reset();
  m_logger = std::make_unique<FileResultLogger>(m_loggerPath.c_str(), m_debugPrefix.c_str(), errors);
  // The logger cannot be made without both keys; name the one this file lacks.
  if (m_logger->Status() == MR_LOGIC_ERROR && (m_loggerPath.empty() || m_debugPrefix.empty())) {
    SetErrorFile(errors, path);
    SetErrorKey(errors, m_loggerPath.empty() ? "logger" : "debug");
  }
  return m_logger->Status();
}

MRESULT TestHandler::ProcessLine(const char* line, ErrorInfo& errors) {
  std::string text = Lower(Trim(line, " \t\r\n"));
  size_t gap = text.find_first_of(kBlanks);
  // An empty line or a lone word.
  if (gap == std::string::npos) return MR_OKAY;
  std::string key = text.substr(0, gap);
  // Not empty: the blanks at the end went with the trimming.
  std::string_view value = Trim(std::string_view(text).substr(gap + 1), kBlanks);
  if (key[0] == '#') return MR_OKAY;

  for (const ItemKeyword& item : kItemKeywords)
    if (key == item.keyword) return AddItem(item.kind, value, errors);
  if (key == "target") {
    m_targetPath = OnDrive(value);
    return m_areas.Targets().Read(m_targetPath.c_str(), errors);
  }
  if (key == "ind_target") {
    m_indTargetPath = value;
  } else if (key == "debug") {
    m_debugPrefix = value;
  } else if (key == "exe") {
    m_libraryDir = OnDrive(value);
  } else if (key == "params") {
    m_paramDir = OnDrive(value);
  } else if (key == "logger") {
    m_loggerPath = OnDrive(value);
  } else {
    SetErrorKey(errors, key.c_str());
    return MR_PARAM_UNRECOGNIZED;
  }
  return MR_OKAY;
}

std::string TestHandler::OnDrive(std::string_view value) const {
  return m_drive + ":" + std::string(value);
}

MRESULT TestHandler::AddItem(ItemKind kind, std::string_view value, ErrorInfo& errors) {
  ActionItem& item = *m_items.emplace_back(std::make_unique<ActionItem>(kind));
  item.configFile = m_paramDir + std::string(value);
  MRESULT result = MR_OKAY;
  switch (kind) {
    case ITEM_READFILE: result = ReadImageItemFile(item, errors); break;
    case ITEM_SCAN:
    case ITEM_REQSCAN: result = ReadScanItemFile(item, errors); break;
    case ITEM_TEST:
    case ITEM_REQTEST: result = ReadTestItemFile(item, errors); break;
  }
  m_itemNames.push_back(item.name);
  return result;
}

MRESULT TestHandler::ReadImageItemFile(ActionItem& item, ErrorInfo& errors) {
  platform::TextFile file;
  if (!file.Open(item.configFile, platform::TextFile::Mode::Read)) {
    SetErrorFile(errors, item.configFile.c_str());
    return MR_FILE_NOT_FOUND;
  }
  file.Close();
  return NameItem(item, errors);
}

MRESULT TestHandler::ReadScanItemFile(ActionItem& item, ErrorInfo& errors) {
  platform::TextFile file;
  if (!file.Open(item.configFile, platform::TextFile::Mode::Read)) {
    SetErrorFile(errors, item.configFile.c_str());
    return MR_FILE_NOT_FOUND;
  }
  // As written, without folding: the word and the rest are parted by the
  // first blank, and the rest keeps any further blanks.
  char line[kScriptLineSize];
  while ((item.name.empty() || item.version.empty()) && file.ReadLine(line, sizeof line)) {
    std::string_view text = WithoutLineEnd(line);
    size_t blank = text.find(' ');
    if (blank == std::string_view::npos) continue;
    std::string_view word = text.substr(0, blank);
    if (platform::EqualsIgnoreCase(word, "name"))
      item.name = text.substr(blank + 1);
    else if (platform::EqualsIgnoreCase(word, "version"))
      item.version = text.substr(blank + 1);
  }
  const char* missing = item.name.empty() ? "name" : item.version.empty() ? "version" : nullptr;
  if (!missing) return MR_OKAY;
  return RefuseValue(errors, MR_PARM_NOT_FOUND, item.configFile.c_str(), missing);
}

MRESULT TestHandler::ReadTestItemFile(ActionItem& item, ErrorInfo& errors) {
  platform::TextFile file;
  if (!file.Open(item.configFile, platform::TextFile::Mode::Read)) {
    SetErrorFile(errors, item.configFile.c_str());
    return MR_FILE_NOT_FOUND;
  }
  // Every line, in any section; the last one of each key counts.
  char line[kLineSize];
  std::string areaCount;
  while (file.ReadLine(line, sizeof line)) {
    std::string_view text = WithoutLineEnd(line);
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = text.substr(0, equals);
    std::string value(text.substr(equals + 1));
    if (platform::EqualsIgnoreCase(key, "dll_name"))
      item.libraryName = value;
    else if (platform::EqualsIgnoreCase(key, "numareas"))
      areaCount = value;
  }
  file.Close();
  // A count the file got wrong would otherwise read as a test that failed.
  if (!areaCount.empty()) {
    if (MRESULT refused = ParseAreaCount(areaCount, item.numAreas))
      return RefuseValue(errors, refused, item.configFile.c_str(), "numareas");
  }
  if (item.libraryName.empty())
    return RefuseValue(errors, MR_PARM_NOT_FOUND, item.configFile.c_str(), "dll_name");
  if (MRESULT result = LoadPlugin(item, errors)) return result;
  return NameItem(item, errors);
}

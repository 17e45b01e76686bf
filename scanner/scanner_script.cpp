/*
 * Runs a text script against one scanner connection. Each line is cut into words, its first word
 * is looked up in the command list, and the remaining words go to the handler for that command,
 * which talks to the connection. The handlers share the file reader, because a download takes the
 * lines after its own as data, and the running total of bitmaps delivered. A failing line does not
 * end the run unless memory ran out, and the caller receives the result of the last line handled.
 */
#include "scanner/scanner_script.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tiff_writer.h"
#include "platform/ascii.h"
#include "platform/c_number.h"
#include "scanner/detail/whole_numbers.h"
#include "scanner/scan_settings.h"
#include "scanner/text_file_reader.h"

namespace {

// The values are positions in kCommandWords, because RunLine switches on the index FindKeyword
// returns. A new command must take the same place in both.
enum Command {
  kReset,
  kSetScanWindow,
  kSetResolution,
  kSetType,
  kSet,
  kScanToFile,
  kScanToMemory,
  kSetViewSizeFactor,
  kSetLamp,
  kDownloadData,
  kSetScanner,
  kName,
  kVersion,
  kRecalibrate,
};

constexpr std::string_view kCommandWords[] = {
    "Reset",   "SetScanWindow", "SetResolution", "SetType",           "Set",
    "ScanToFile", "ScanToMemory", "SetViewSizeFactor", "SetLamp", "DownloadData",
    "SetScanner", "Name",        "Version",       "Recalibrate",
};

// The position of a word is passed to SetSetting as the setting number, so inserting or reordering
// words changes which parameter a script sets.
constexpr std::string_view kSettingWords[] = {
    "SCAN_X_POSITION",        "SCAN_Y_POSITION",
    "SCAN_X_EXTENT",          "SCAN_Y_EXTENT",
    "SCAN_XRESOLUTION",       "SCAN_YRESOLUTION",
    "SCAN_XSCALING",          "SCAN_YSCALING",
    "SCAN_CONTRAST",          "SCAN_BRIGHTNESS",
    "SCAN_MIRROR",            "SCAN_NEGATIVE",
    "SCAN_NUM_OF_VIEWS",      "SCAN_VIEW_TYPE",
    "SCAN_SPEED",             "SCAN_MATRIX",
    "SCAN_ELEMENT_POSITION",  "SCAN_LAMP",
    "SCAN_DEVICE_SPECIFIC_TEST", "SCAN_MAX_LINES_PER_BUFFER",
    "SCAN_PLAY_TUNE",         "SCAN_COMPRESSION",
    "SCAN_CLEAR_BUTTON_PUSHED", "SCAN_FRONT_BUTTON_PUSHED",
    "SCAN_OLDEST_ERROR_NUMBER", "SCAN_PIXELS_PER_LINE",
    "SCAN_BYTES_PER_LINE",    "SCAN_NUMBER_LINES",
    "SCAN_RESET",             "SCAN_CLEAR_CONVOLUTION",
    "SCAN_LIGHT_WARMUP",      "SCAN_TONEMAP",
};

// The position is the table number given to LoadScannerTable, so this order must be kept too.
constexpr std::string_view kTableWords[] = {
    "LOAD_8_X_8_TONEMAP",           "LOAD_8_BIT_MATRIX",
    "LOAD_CAL_PARAMS",              "LOAD_CONVOLUTION",
    "LOAD_10_BIT_BW_MATRIX",        "LOAD_10_BIT_COLOR_MATRIX",
    "LOAD_7_BY_12_BIT_RGB_TONEMAP", "LOAD_7_BY_12_BIT_BW_TONEMAP",
    "LOAD_RGB_GAINS",
};

// Two words for each unit, in this order.
enum Unit { kInches, kCentimetres, kMillimetres, kUnit3 };
constexpr std::string_view kUnitWords[] = {
    "unit_inches", "in", "unit_centimeters", "cm", "unit_millimeters", "mm", "unit_3", "ppi",
};
// Indexed by Unit. There is no factor for kUnit3, so SetScanWindow has to return before it
// converts a value in that unit.
constexpr double kInchesPerUnit[] = {1.0, 1.0 / 2.54, 0.03937008};

// RGB's two words, then grey's.
constexpr std::string_view kPixelTypeWords[] = {"BITMAPTYPE_RGB", "rgb", "BITMAPTYPE_GRAY", "gray"};

// Position + 1 is the depth code.
constexpr std::string_view kDepthWords[] = {"BITDEPTH_1", "BITDEPTH_4", "BITDEPTH_8",
                                            "BITDEPTH_16"};

struct DepthBits {
  long bits;
  int depthCode;
};
constexpr DepthBits kDepthNumbers[] = {{1, 1}, {4, 2}, {8, 3}, {16, 4}};
constexpr int kDefaultDepthCode = 1;

constexpr char kBlank = ' ';
constexpr int kMaxArguments = 10;

// A script line cut into words. The views point into the line's buffer.
struct ScriptLine {
  // These are valid only until the next line is read into the same buffer.
  std::string_view command;
  std::array<std::string_view, kMaxArguments> arguments;
  int argumentCount = 0;
};

ScriptLine SplitLine(std::string_view text) {
  ScriptLine line;
  bool haveCommand = false;
  size_t at = text.find_first_not_of(kBlank);
  // Words after the tenth argument are dropped. Only the blank separates words, so a newline stays
  // attached to the last word or, after a trailing blank, becomes a word of its own.
  while (at != std::string_view::npos && line.argumentCount < kMaxArguments) {
    const size_t end = std::min(text.find(kBlank, at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (!haveCommand) {
      line.command = word;
      haveCommand = true;
    } else {
      line.arguments[line.argumentCount++] = word;
    }
    at = text.find_first_not_of(kBlank, end);
  }
  // A line with just a command keeps its newline here, and KeywordMatches accepts it there. When
  // the last argument was nothing but the newline, it stays counted as an empty argument.
  if (line.argumentCount > 0) {
    std::string_view& last = line.arguments[line.argumentCount - 1];
    if (!last.empty() && last.back() == '\n') {
      last.remove_suffix(1);
    }
  }
  return line;
}

// Numbers as atof and atol read them: leading blanks skipped, the longest
// valid prefix, 0 without a number.
double Number(std::string_view word) { return platform::CAtof(std::string(word).c_str()); }
long WholeNumber(std::string_view word) { return std::strtol(std::string(word).c_str(), nullptr, 10); }

// Past float's range a double has no float value; it becomes the infinity
// it would round to.
float ToFloat(double value) {
  // Converting a double outside float's range is undefined in C++, so both ends are tested before
  // the cast.
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (value > FLT_MAX) {
    return kInfinity;
  }
  return value < -FLT_MAX ? -kInfinity : static_cast<float>(value);
}

// Holds the state of a single script run. The connection and the bitmap array belong to the caller
// and must outlive it.
class ScriptRun {
 public:
  ScriptRun(ScannerConnection& connection, MBitmap** bitmaps, int capacity)
      : m_connection(connection), m_bitmaps(bitmaps), m_capacity(capacity) {}

  MRESULT Run(const char* path, int* count);

 private:
  MRESULT RunLine(const ScriptLine& line);
  MRESULT SetScanWindow(const ScriptLine& line);
  MRESULT SetResolution(const ScriptLine& line);
  MRESULT SetType(const ScriptLine& line);
  MRESULT Set(const ScriptLine& line);
  MRESULT ScanToFile(const ScriptLine& line);
  MRESULT ScanToMemory();
  MRESULT DownloadData(const ScriptLine& line);

  ScannerConnection& m_connection;
  MBitmap** m_bitmaps;
  int m_capacity;
  // Bitmaps delivered so far, which is also the index in m_bitmaps where the next scan begins.
  int m_total = 0;
  TextFileReader m_reader;
  // Set when a download's data could not be held: the run ends at once.
  bool m_outOfMemory = false;
};

MRESULT ScriptRun::Run(const char* path, int* count) {
  MRESULT result = MR_OKAY;
  if (m_reader.Open(path) != MR_OKAY) {
    result = MR_FILE_NOT_FOUND;
  } else {
    char text[kScriptLineSize];
    while (m_reader.ReadLine(text, sizeof text)) {
      // An empty line leaves the previous result standing, whereas a comment line resets it to
      // MR_OKAY.
      if (std::strcmp(text, "\n") == 0) {
        continue;
      }
      const ScriptLine line = SplitLine(text);
      result = MR_OKAY;
      if (!line.command.empty() && line.command.front() == '#') {
        continue;
      }
      result = RunLine(line);
      // After a download that ran out of memory, its unread data lines would be taken for commands
      // if the loop went on.
      if (m_outOfMemory) {
        break;
      }
    }
    m_reader.Close();
  }
  // Reached even when the file could not be opened, so a caller that passes count then gets 0.
  if (count != nullptr) {
    *count = m_total;
  }
  return result;
}

MRESULT ScriptRun::RunLine(const ScriptLine& line) {
  switch (FindKeyword(line.command, kScriptCommands)) {
    case kReset:
      return m_connection.SetSetting(SCAN_RESET, 0);
    case kSetScanWindow:
      return SetScanWindow(line);
    case kSetResolution:
      return SetResolution(line);
    case kSetType:
      return SetType(line);
    case kSet:
      return Set(line);
    case kScanToFile:
      return ScanToFile(line);
    case kScanToMemory:
      return ScanToMemory();
    case kDownloadData:
      return DownloadData(line);
    case kRecalibrate:
      // The outcome is dropped, so a scanner that refuses this does not make the line fail.
      m_connection.SetSetting(SCAN_RECALIBRATE, 0);
      return MR_OKAY;
    // These words are accepted so that scripts using them run on, but nothing is sent for them.
    case kSetViewSizeFactor:
    case kSetLamp:
    case kSetScanner:
    case kName:
    case kVersion:
      return MR_OKAY;
    default:
      return MR_UNKNOWN_SCANNER_COMMAND;
  }
}

MRESULT ScriptRun::SetScanWindow(const ScriptLine& line) {
  constexpr int kValues = 4;
  int first = 0;
  int unit = kInches;
  if (line.argumentCount > 0) {
    // The unit is optional. When the first word is not a unit, it is already the first number and
    // inches apply.
    const int word = FindKeyword(line.arguments[0], kUnitWords);
    if (word >= 0) {
      // Each unit has two neighbouring words, so "mm" at position 5 gives 5 / 2 = 2, kMillimetres.
      // A value of 210 then becomes about 8.27 inches.
      unit = word / 2;
      first = 1;
    }
  }
  // Counted from the first number, so a line with a unit needs five arguments.
  if (line.argumentCount < first + kValues) {
    return MR_NOT_ENOUGH_PARMS;
  }
  // What a number in these units would be is not known; nothing is sent.
  if (unit == kUnit3) {
    return MR_NOT_SUPPORTED;
  }
  float inches[kValues];
  for (int i = 0; i < kValues; ++i) {
    inches[i] = ToFloat(Number(line.arguments[first + i]) * kInchesPerUnit[unit]);
  }
  return m_connection.SetScanWindow(inches[0], inches[1], inches[2], inches[3]);
}

MRESULT ScriptRun::SetResolution(const ScriptLine& line) {
  if (line.argumentCount < 1) {
    return MR_NOT_ENOUGH_PARMS;
  }
  const int16_t resolution = TruncateToInt16(Number(line.arguments[0]));
  const MRESULT result = m_connection.SetSetting(SCAN_XRESOLUTION, resolution);
  // The Y resolution is sent only after the X resolution was accepted, and both get the same
  // value.
  return result != MR_OKAY ? result : m_connection.SetSetting(SCAN_YRESOLUTION, resolution);
}

MRESULT ScriptRun::SetType(const ScriptLine& line) {
  const int typeWord = line.argumentCount > 0 ? FindKeyword(line.arguments[0], kPixelTypeWords) : -1;
  // A missing or unknown pixel type prints a message and sends nothing, yet the line counts as
  // successful.
  if (typeWord < 0) {
    std::fputs(
        "Scanner Commander Error: BITMAPTYPE_RGB or BITMAPTYPE_GRAY must be specified with "
        "SetPixelType\n",
        stdout);
    return MR_OKAY;
  }
  const int pixelType = typeWord < 2 ? BITMAPTYPE_RGB : BITMAPTYPE_GRAY;
  int depthCode = kDefaultDepthCode;
  if (line.argumentCount > 1) {
    // The depth may be a word or a number of bits: "BITDEPTH_8" at position 2 and "8" both give
    // depth code 3. A number not in the table, such as 24, keeps the default.
    const int depthWord = FindKeyword(line.arguments[1], kDepthWords);
    if (depthWord >= 0) {
      depthCode = depthWord + 1;
    } else {
      const long bits = WholeNumber(line.arguments[1]);
      for (const DepthBits& entry : kDepthNumbers) {
        if (entry.bits == bits) {
          depthCode = entry.depthCode;
        }
      }
    }
  }
  return m_connection.SetType(pixelType, depthCode);
}

MRESULT ScriptRun::Set(const ScriptLine& line) {
  if (line.argumentCount < 2) {
    return MR_NOT_ENOUGH_PARMS;
  }
  // A word not in the list has no setting: SetSetting refuses it unsent.
  const int setting = FindKeyword(line.arguments[0], kScriptSettingWords);
  return m_connection.SetSetting(setting, TruncateToInt16(Number(line.arguments[1])));
}

MRESULT ScriptRun::ScanToFile(const ScriptLine& line) {
  // The name can be empty although an argument is counted, when a blank precedes the newline.
  if (line.argumentCount < 1 || line.arguments[0].empty()) {
    return MR_NOT_ENOUGH_PARMS;
  }
  MBitmap* bitmap = nullptr;
  int acquired = 0;
  MRESULT result = m_connection.AcquireViews(&bitmap, &acquired, 1);
  // Without exactly one bitmap no file is opened. Deleting is harmless when the pointer is still
  // null.
  if (result != MR_OKAY || acquired != 1) {
    delete bitmap;
    return result;
  }
  // The writer needs a zero-terminated name, and this string keeps it alive while the file object
  // is in use.
  const std::string name(line.arguments[0]);
  MDiskFile file(name.c_str());
  MTiffWriter writer;
  writer.SetFile(&file);
  result = writer.Open();
  if (result == MR_OKAY) {
    result = writer.Write(bitmap);
    writer.Close();
  }
  // The bitmap belongs to this function after the scan, so it is deleted whether or not the
  // writing succeeded.
  delete bitmap;
  return result;
}

MRESULT ScriptRun::ScanToMemory() {
  // With no array or no room left, the command succeeds without scanning.
  if (m_bitmaps == nullptr || m_total >= m_capacity) {
    return MR_OKAY;
  }
  int acquired = 0;
  const MRESULT result =
      m_connection.AcquireViews(m_bitmaps + m_total, &acquired, m_capacity - m_total);
  m_total += acquired;
  return result;
}

MRESULT ScriptRun::DownloadData(const ScriptLine& line) {
  if (line.argumentCount < 2) {
    return MR_NOT_ENOUGH_PARMS;
  }
  const int table = FindKeyword(line.arguments[0], kScriptTableWords);
  // Truncated toward zero; a count past 32 bits is as good as the largest.
  const double written = Number(line.arguments[1]);
  constexpr int32_t kLargestCount = std::numeric_limits<int32_t>::max();
  // The upper limit is tested before the cast, which would be undefined for larger values. "192.7"
  // gives 192, and "0.9" gives 0 and is refused below.
  const int32_t count = written >= kLargestCount ? kLargestCount
                        : written >= 1           ? static_cast<int32_t>(written)
                                                 : 0;
  // No table is empty, so no data lines can belong to a count below 1.
  if (count <= 0) {
    return MR_LOGIC_ERROR;
  }
  // The buffer grows with the data found rather than with the count written,
  // so a wild count costs nothing.
  std::vector<uint8_t> data;
  // The exception is caught here so that callers see only result codes.
  try {
    m_reader.ReadHexBytes(data, count);
  } catch (const std::bad_alloc&) {
    m_outOfMemory = true;
    return MR_OUT_OF_MEMORY;
  }
  if (data.size() < static_cast<size_t>(count)) {
    return MR_FILE_READ_ERROR;  // the data ended early; nothing is sent
  }
  // An unknown table word, or fewer bytes than its download sends, is refused
  // unsent (MR_LOGIC_ERROR); the data lines are read all the same, so the
  // script goes on after them.
  return LoadScannerTable(table, data);
}

}  // namespace

const std::span<const std::string_view> kScriptCommands = kCommandWords;
const std::span<const std::string_view> kScriptSettingWords = kSettingWords;
const std::span<const std::string_view> kScriptTableWords = kTableWords;

// Compares whole words without regard to ASCII case. The keyword must be followed by the end of
// the word or a newline, so "Set" does not match "SetType" but "Reset" matches "reset\n".
bool KeywordMatches(std::string_view keyword, std::string_view word) {
  if (word.size() < keyword.size()) {
    return false;
  }
  for (size_t i = 0; i < keyword.size(); ++i) {
    if (platform::AsciiUpper(keyword[i]) != platform::AsciiUpper(word[i])) {
      return false;
    }
  }
  return word.size() == keyword.size() || word[keyword.size()] == '\n';
}

int FindKeyword(std::string_view word, std::span<const std::string_view> list) {
  if (word.empty()) {
    return -1;
  }
  // The index returned is the meaning of the word to the callers, so the first match wins and the
  // order of the list matters.
  for (size_t i = 0; i < list.size(); ++i) {
    if (KeywordMatches(list[i], word)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

MRESULT RunScannerScript(const ScannerHandle& scanner, const char* path, MBitmap** bitmaps,
                         int* count, int capacity) {
  // An empty handle is refused before the script file is touched.
  if (!scanner) {
    if (count != nullptr) {
      *count = 0;
    }
    return MR_LOGIC_ERROR;
  }
  return ScriptRun(scanner->Connection(), bitmaps, capacity).Run(path, count);
}

/*
 * Plays the scanner in memory for code that talks to it through the access library. Constructing a
 * SimulatedScanner installs a loader whose libraries forward writes and reads to that object, so
 * it must live as long as they are in use. Write turns an inquiry into text in m_answer and a set
 * command into a changed value, found by matching the command table's templates. Read hands out a
 * waiting answer first and scan bytes only when none waits, so an inquiry may come in the middle
 * of a scan.
 */
#include "testsupport/simulated_scanner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "scanner/access_library.h"
#include "scanner/command_table.h"

namespace {

constexpr char kEsc = '\x1b';
constexpr int kViewTypeInquiry = 10462;
constexpr int kErrorCountInquiry = 257;

class SimulatedLibrary final : public ScannerLibrary {
 public:
  explicit SimulatedLibrary(SimulatedScanner& scanner) : m_scanner(scanner) {}
  int CheckOutScanner(int) override { return 1; }
  int WriteToScanner(const char* bytes, int count) override {
    return m_scanner.Write(bytes, count);
  }
  int ReadFromScanner(char* buffer, int capacity, int) override {
    return m_scanner.Read(buffer, capacity);
  }

 private:
  SimulatedScanner& m_scanner;
};

class SimulatedLoader final : public ScannerLibraryLoader {
 public:
  explicit SimulatedLoader(SimulatedScanner& scanner) : m_scanner(scanner) {}
  std::unique_ptr<ScannerLibrary> Load() override {
    return std::make_unique<SimulatedLibrary>(m_scanner);
  }
  bool LoadLastingReference() override { return true; }

 private:
  SimulatedScanner& m_scanner;
};

// The letter after the number in an answer follows from the inquiry's last letter: with a value of
// 300, "*s10323R" is answered with ESC "*s10323p300V". Letters without a case of their own, 'E'
// among them, give 'd'.
char AnswerLetter(char kind) {
  switch (kind) {
    case 'R':
      return 'p';
    case 'L':
      return 'k';
    case 'H':
      return 'g';
    default:
      return 'd';
  }
}

// The inquiry number of the row whose set template the command fills, or -1.
int InquiryOfSet(const std::string& command) {
  for (int index = 0; index < kExtendedCommandBase + kExtendedCommandRows; ++index) {
    const CommandRow* row = FindCommandRow(index);
    if (row == nullptr || row->set[0] == '\0' || row->inquiry[0] == '\0') {
      continue;
    }
    // The text before '#' and the last letter have to match; what lies between is not looked at. A
    // template "*a#R" accepts "*a300R" but not "*a300X", and the first matching row wins.
    const std::string_view set = row->set;
    const size_t mark = set.find('#');
    if (mark == std::string_view::npos || command.compare(0, mark, set.substr(0, mark)) != 0 ||
        command.back() != set.back()) {
      continue;
    }
    return std::atoi(row->inquiry);
  }
  return -1;
}

}  // namespace

SimulatedScanner::SimulatedScanner() {
  // Present from the start, so the inquiry answers 0 instead of the null answer.
  values[kErrorCountInquiry] = 0;
  InstallExtendedCommandTable();
  InstallScannerLibraryLoader(std::make_unique<SimulatedLoader>(*this));
}

SimulatedScanner::~SimulatedScanner() { InstallScannerLibraryLoader(nullptr); }

void SimulatedScanner::SetModel(int model) {
  blocks[16] = "ZQ3" + std::to_string(model);
  if (model == 10) {
    values[10466] = 2;
    values[kViewTypeInquiry] = 0;
  }
}

void SimulatedScanner::SetScan(int pixelsPerLine, int lines, int dataType, int dataWidth,
                               int resolution) {
  // Widths 10 and 30 count as 16 and 48 bits in the bytes per line only: 100 pixels of width 10
  // take (1600 + 7) / 8 = 200 bytes. The + 7 rounds up, so 100 pixels of width 1 take 13.
  const int travelling = dataWidth == 10 ? 16 : dataWidth == 30 ? 48 : dataWidth;
  values[1024] = pixelsPerLine;
  values[1025] = (static_cast<long>(pixelsPerLine) * travelling + 7) / 8;
  values[1026] = lines;
  values[10325] = dataType;
  values[10312] = dataWidth;
  values[10323] = resolution;
  values[10324] = resolution;
}

long SimulatedScanner::Value(int inquiry) const {
  const auto viewType = values.find(kViewTypeInquiry);
  if (viewType != values.end() && viewType->second == 1) {
    if (const auto found = secondView.find(inquiry); found != secondView.end()) {
      return found->second;
    }
  }
  const auto found = values.find(inquiry);
  return found != values.end() ? found->second : 0;
}

int SimulatedScanner::Write(const char* bytes, int count) {
  if (count < 2 || bytes[0] != kEsc) {
    return count;
  }
  std::string command(bytes + 1, static_cast<size_t>(count - 1));
  if (command.rfind("*s", 0) == 0) {
    Inquire(command);
  } else {
    ApplySet(command);
  }
  return count;
}

void SimulatedScanner::Inquire(const std::string& command) {
  const int number = std::atoi(command.c_str() + 2);
  const char kind = command.back();
  const std::string head = "\x1b*s" + std::to_string(number) + AnswerLetter(kind);
  const bool known = values.count(number) != 0 || secondView.count(number) != 0;
  if (const auto block = blocks.find(number); kind == 'E' && block != blocks.end()) {
    // Model 14 answers "*s16E" with ESC "*s16d5WZQ314": the length, then the bytes.
    m_answer = head + std::to_string(block->second.size()) + "W" + block->second;
  } else if (known) {
    m_answer = head + std::to_string(Value(number)) + "V";
  } else {
    m_answer = head + "N";
  }
}

void SimulatedScanner::ApplySet(const std::string& command) {
  // A download sends its data with the length command; only the command counts.
  const size_t end = std::find_if(command.begin() + 1, command.end(),
                                  [](char c) { return std::isupper(static_cast<unsigned char>(c)); }) -
                     command.begin();
  // "*a3Wxyz" splits into the set "*a3W" and the data "xyz". Without a capital letter, end is the
  // command's size and the whole command is the set.
  const std::string set = command.substr(0, std::min(end + 1, command.size()));
  sets.push_back(set);
  if (set.back() == 'W') {
    lastDownload = command.substr(set.size());
  }
  if (set == "*f0S") {
    ++scansStarted;
    m_scanPosition = 0;
    return;
  }
  if (set == "*oE") {
    values[kErrorCountInquiry] = 0;
    return;
  }
  const int inquiry = InquiryOfSet(set);
  if (inquiry < 0) {
    return;
  }
  const long value = std::atol(set.c_str() + 2);
  // The view type itself stays in `values`, where Value looks for it; kept in secondView, it could
  // not switch back to the first view.
  const bool second = Value(kViewTypeInquiry) == 1 && inquiry != kViewTypeInquiry;
  (second ? secondView : values)[inquiry] = value;
}

int SimulatedScanner::Read(char* buffer, int capacity) {
  largestReadAsked = std::max(largestReadAsked, static_cast<size_t>(capacity));
  // An answer longer than the buffer goes out in pieces over several reads. It is served before
  // scanReadsFail is tested, so inquiries still work while scan reads fail.
  if (!m_answer.empty()) {
    const size_t placed = std::min(m_answer.size(), static_cast<size_t>(capacity));
    std::memcpy(buffer, m_answer.data(), placed);
    m_answer.erase(0, placed);
    return static_cast<int>(placed);
  }
  const std::span<const uint8_t> bytes = scanBytes.empty() ? std::span<const uint8_t>(scanData) : scanBytes;
  if (scanReadsFail) {
    return -1;
  }
  if (scansStarted == 0 || m_scanPosition >= bytes.size()) {
    return 0;
  }
  const size_t placed =
      std::min({bytes.size() - m_scanPosition, static_cast<size_t>(capacity), largestRead});
  std::memcpy(buffer, bytes.data() + m_scanPosition, placed);
  m_scanPosition += placed;
  return static_cast<int>(placed);
}

/*
 * Puts a scripted scanner in place of the process's access library. The constructor installs a
 * loader, whose libraries forward each call to the same scanner object: writes are recorded there
 * and reads drain the queued answers. Loader and library hold plain references, so the scanner
 * must outlive their use.
 */
#include "testsupport/scripted_scanner.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

class ScriptedLibrary final : public ScannerLibrary {
 public:
  explicit ScriptedLibrary(ScriptedScanner& scanner) : m_scanner(scanner) {}
  int CheckOutScanner(int) override { return m_scanner.CheckOut(); }
  int WriteToScanner(const char* bytes, int count) override {
    return m_scanner.Write(bytes, count);
  }
  int ReadFromScanner(char* buffer, int capacity, int) override {
    return m_scanner.Read(buffer, capacity);
  }

 private:
  ScriptedScanner& m_scanner;
};

class ScriptedLoader final : public ScannerLibraryLoader {
 public:
  explicit ScriptedLoader(ScriptedScanner& scanner) : m_scanner(scanner) {}
  std::unique_ptr<ScannerLibrary> Load() override {
    // Counted before the check, so failed loads show in the count too.
    ++m_scanner.loads;
    if (m_scanner.libraryMissing) {
      return nullptr;
    }
    return std::make_unique<ScriptedLibrary>(m_scanner);
  }
  bool LoadLastingReference() override { return !m_scanner.lastingReferenceFails; }

 private:
  ScriptedScanner& m_scanner;
};

}  // namespace

ScriptedScanner::ScriptedScanner() {
  InstallScannerLibraryLoader(std::make_unique<ScriptedLoader>(*this));
}

ScriptedScanner::~ScriptedScanner() { InstallScannerLibraryLoader(nullptr); }

void ScriptedScanner::Answer(std::string_view bytes) { m_answers.emplace_back(bytes); }

void ScriptedScanner::AnswerValue(std::string_view parameter, int value) {
  // For "10323" and 300 this queues ESC*s10323p300V.
  Answer(Esc("*s" + std::string(parameter) + "p" + std::to_string(value) + "V"));
}

void ScriptedScanner::AnswerBlock(std::string_view parameter, std::string_view data) {
  // The length precedes the data: "3" and "ZQ101" give ESC*s3d5WZQ101.
  Answer(Esc("*s" + std::string(parameter) + "d" + std::to_string(data.size()) + "W" +
             std::string(data)));
}

void ScriptedScanner::AnswerNullBlock(std::string_view parameter) {
  Answer(Esc("*s" + std::string(parameter) + "dN"));
}

std::string ScriptedScanner::Written() const {
  std::string all;
  for (const std::string& write : m_writes) {
    all += write;
  }
  return all;
}

int ScriptedScanner::CheckOut() {
  ++checkOuts;
  return checkOutAnswer;
}

int ScriptedScanner::Write(const char* bytes, int count) {
  // Recorded whole before the result is chosen, so a write scripted to fail or fall short still
  // appears in full.
  m_writes.emplace_back(bytes, count);
  if (writeResults.empty()) {
    return count;
  }
  const int result = writeResults.front();
  writeResults.pop_front();
  return result;
}

int ScriptedScanner::Read(char* buffer, int capacity) {
  ++reads;
  readCapacities.push_back(capacity);
  // A set result wins over the queue: the buffer stays untouched and no answer is used up.
  if (readResult) {
    return *readResult;
  }
  if (m_answers.empty()) {
    return 0;
  }
  std::string& front = m_answers.front();
  // One read never joins two answers: with capacity 4, a 10-byte answer comes out as 4, 4 and 2
  // bytes.
  const int placed = std::min<int>(capacity, static_cast<int>(front.size()));
  std::memcpy(buffer, front.data(), placed);
  front.erase(0, placed);
  if (front.empty()) {
    m_answers.pop_front();
  }
  return placed;
}

std::string Esc(std::string_view text) { return "\x1b" + std::string(text); }

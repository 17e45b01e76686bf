#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

// A scanner double that keeps state instead of a queue of answers: it answers
// every inquiry from its table of values and blocks, lets set commands change
// the values (through the command table, so a set of row 22 changes what the
// inquiry of row 22 answers), and serves scan data after the start command.
// For exchanges too long to script answer by answer: acquisitions, scripts,
// benchmarks and fuzzing.
class SimulatedScanner {
 public:
  // Installs itself as the process's access library, unbound and not checked
  // out; the destructor installs the real loader again.
  SimulatedScanner();
  ~SimulatedScanner();
  SimulatedScanner(const SimulatedScanner&) = delete;
  SimulatedScanner& operator=(const SimulatedScanner&) = delete;

  // Present values by inquiry number ("10323" is 10323). Numbers past 16 bits
  // are answered in full, as a scanner does.
  std::map<int, long> values;
  // Values of the two-view model's second view, chosen by view type 1
  // (inquiry 10462); anything absent comes from `values`.
  std::map<int, long> secondView;
  // Block answers of device parameters ("16" answered "ZQ314"); parameters
  // in neither table get the null answer.
  std::map<int, std::string> blocks;

  // The bytes every scan sends; `scanBytes` may point at memory of the caller
  // instead of `scanData`.
  std::vector<uint8_t> scanData;
  std::span<const uint8_t> scanBytes;
  // A read places at most this many scan bytes.
  size_t largestRead = SIZE_MAX;
  // Reads of scan data fail (-1).
  bool scanReadsFail = false;

  // Set commands received, without ESC ("*a300R"), the data of the last
  // download, and counters.
  std::vector<std::string> sets;
  std::string lastDownload;
  int scansStarted = 0;
  size_t largestReadAsked = 0;

  // A model the program identifies: 14 is a one-view colour model of the
  // third group, 10 the two-view model.
  void SetModel(int model);
  // The values a window gives at a resolution and type (5 colour or 4 grey,
  // with data width bits per pixel); bytes per line follow.
  void SetScan(int pixelsPerLine, int lines, int dataType, int dataWidth, int resolution);

  long Value(int inquiry) const;

  // Entry points used by the stand-in library.
  int Write(const char* bytes, int count);
  int Read(char* buffer, int capacity);

 private:
  void Inquire(const std::string& command);
  void ApplySet(const std::string& command);

  std::string m_answer;
  size_t m_scanPosition = 0;
};

#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/access_library.h"

// The other end of the wire for tests: it stands in for the access library,
// records every write and answers reads from a queue.
class ScriptedScanner {
 public:
  // Installs this scanner as the process's access library, which starts
  // unbound and not checked out; the destructor installs the real loader again.
  ScriptedScanner();
  ~ScriptedScanner();
  ScriptedScanner(const ScriptedScanner&) = delete;
  ScriptedScanner& operator=(const ScriptedScanner&) = delete;

  // Queues the bytes of one answer. A read takes at most its capacity from
  // the front answer and leaves the rest for the next read; with nothing
  // queued a read places 0 bytes.
  void Answer(std::string_view bytes);
  // Queues the present-value answer to an inquiry, e.g. "10323" and 300.
  void AnswerValue(std::string_view parameter, int value);
  // Queues a block answer to a device inquiry, e.g. "3" and "ZQ101".
  void AnswerBlock(std::string_view parameter, std::string_view data);
  // Queues the null answer to an inquiry of a device parameter.
  void AnswerNullBlock(std::string_view parameter);

  // Everything written, one string per write.
  const std::vector<std::string>& Writes() const { return m_writes; }
  // All written bytes in one string.
  std::string Written() const;
  void ClearWrites() { m_writes.clear(); }
  size_t UnreadAnswers() const { return m_answers.size(); }

  // Behaviour of the library and its entries.
  bool libraryMissing = false;
  bool lastingReferenceFails = false;
  int checkOutAnswer = 1;
  std::deque<int> writeResults;   // results of the next writes; then every byte accepted
  std::optional<int> readResult;  // unset: answered from the queue

  int loads = 0;
  int checkOuts = 0;
  int reads = 0;
  std::vector<int> readCapacities;

  // Entry points used by the stand-in library.
  int CheckOut();
  int Write(const char* bytes, int count);
  int Read(char* buffer, int capacity);

 private:
  std::vector<std::string> m_writes;
  std::deque<std::string> m_answers;
};

// ESC followed by `text`.
std::string Esc(std::string_view text);

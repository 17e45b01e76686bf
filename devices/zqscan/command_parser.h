#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zqscan {

// One complete command as it arrived on the wire.
struct Command {
  enum class Kind {
    Reset,      // ESC E
    Set,        // ESC * <group> [value] <letter>
    Inquiry,    // ESC * s <number> <kind R, L, H or E>
    Download,   // ESC * a <length> W followed by <length> data bytes
    Malformed,  // bytes that are no command; the device flags a syntax error
  };
  Kind kind = Kind::Malformed;
  char group = 0;     // Set: lower-case group letter
  char letter = 0;    // Set: upper-case command letter; Inquiry: kind letter
  int32_t value = 0;  // Set: value; Inquiry: parameter number; Download: length
  std::vector<uint8_t> data;  // Download only
};

// Turns the byte stream into commands. Keeps its state between calls, so a
// command may arrive split across any number of writes.
class CommandParser {
 public:
  std::vector<Command> Feed(const uint8_t* bytes, std::size_t count);

 private:
  enum class State { Idle, Garbage, Escape, Group, Value, Data };

  void Step(uint8_t byte, std::vector<Command>& out);
  void StepValue(uint8_t byte, std::vector<Command>& out);
  void Finish(char letter, std::vector<Command>& out);
  void Reject(uint8_t byte, std::vector<Command>& out);

  State m_state = State::Idle;
  char m_group = 0;
  bool m_negative = false;
  bool m_hasDigits = false;
  int32_t m_value = 0;
  std::size_t m_dataWanted = 0;
  std::vector<uint8_t> m_data;
};

}  // namespace zqscan

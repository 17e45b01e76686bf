#include "devices/zqscan/command_parser.h"

#include <algorithm>

namespace zqscan {
namespace {

constexpr uint8_t kEscape = 0x1B;
// Values beyond this saturate; every setting range lies well inside it.
constexpr int32_t kValueLimit = 1000000;

bool IsLower(uint8_t b) { return b >= 'a' && b <= 'z'; }
bool IsUpper(uint8_t b) { return b >= 'A' && b <= 'Z'; }
bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }
bool IsInquiryKind(uint8_t b) { return b == 'R' || b == 'L' || b == 'H' || b == 'E'; }

Command Make(Command::Kind kind, char group = 0, char letter = 0, int32_t value = 0) {
  Command c;
  c.kind = kind;
  c.group = group;
  c.letter = letter;
  c.value = value;
  return c;
}

Command Malformed() { return Make(Command::Kind::Malformed); }

}  // namespace

std::vector<Command> CommandParser::Feed(const uint8_t* bytes, std::size_t count) {
  std::vector<Command> out;
  for (std::size_t i = 0; i < count; ++i) {
    if (m_state == State::Data) {
      std::size_t take = std::min(m_dataWanted - m_data.size(), count - i);
      m_data.insert(m_data.end(), bytes + i, bytes + i + take);
      i += take - 1;
      if (m_data.size() == m_dataWanted) {
        Command c = Make(Command::Kind::Download, 'a', 'W', static_cast<int32_t>(m_dataWanted));
        c.data.swap(m_data);
        out.push_back(std::move(c));
        m_state = State::Idle;
      }
      continue;
    }
    Step(bytes[i], out);
  }
  return out;
}

void CommandParser::Step(uint8_t byte, std::vector<Command>& out) {
  switch (m_state) {
    case State::Idle:
    case State::Garbage:
      if (byte == kEscape) {
        m_state = State::Escape;
      } else if (m_state == State::Idle) {
        // One syntax error per run of stray bytes, not one per byte.
        out.push_back(Malformed());
        m_state = State::Garbage;
      }
      return;
    case State::Escape:
      if (byte == 'E') {
        out.push_back(Make(Command::Kind::Reset));
        m_state = State::Idle;
      } else if (byte == '*') {
        m_state = State::Group;
      } else {
        Reject(byte, out);
      }
      return;
    case State::Group:
      if (IsLower(byte)) {
        m_group = static_cast<char>(byte);
        m_negative = false;
        m_hasDigits = false;
        m_value = 0;
        m_state = State::Value;
      } else {
        Reject(byte, out);
      }
      return;
    case State::Value:
      StepValue(byte, out);
      return;
    case State::Data:
      return;  // handled in Feed
  }
}

void CommandParser::StepValue(uint8_t byte, std::vector<Command>& out) {
  if (IsDigit(byte)) {
    m_hasDigits = true;
    m_value = std::min(kValueLimit, m_value * 10 + (byte - '0'));
  } else if (byte == '-' && !m_negative && !m_hasDigits) {
    m_negative = true;
  } else if (IsUpper(byte)) {
    Finish(static_cast<char>(byte), out);
  } else {
    Reject(byte, out);
  }
}

void CommandParser::Finish(char letter, std::vector<Command>& out) {
  int32_t value = m_negative ? -m_value : m_value;
  m_state = State::Idle;
  if (m_group == 's' && IsInquiryKind(letter)) {
    if (!m_hasDigits || m_negative) {
      out.push_back(Malformed());
      return;
    }
    out.push_back(Make(Command::Kind::Inquiry, m_group, letter, value));
    return;
  }
  if (m_group == 'a' && letter == 'W' && value > 0) {
    m_dataWanted = static_cast<std::size_t>(value);
    m_data.clear();
    m_state = State::Data;
    return;
  }
  if (m_group == 'a' && letter == 'W' && value == 0) {
    out.push_back(Make(Command::Kind::Download, m_group, letter, 0));
    return;
  }
  // A negative length arrives as a plain set, which the device refuses.
  out.push_back(Make(Command::Kind::Set, m_group, letter, value));
}

void CommandParser::Reject(uint8_t byte, std::vector<Command>& out) {
  out.push_back(Malformed());
  // An escape inside a broken command starts the next one.
  m_state = byte == kEscape ? State::Escape : State::Garbage;
}

}  // namespace zqscan

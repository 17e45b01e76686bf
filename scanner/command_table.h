#pragma once

#include <array>
#include <cstdint>

// One command of the scanner's escape-sequence language. In the set template
// "#" marks where the value goes; in the inquiry template "R" marks where the
// inquiry kind goes, and a template ending in "E" asks for a device parameter.
// An empty template means the row has no such command.
struct CommandRow {
  char set[5];
  char inquiry[7];
};

inline constexpr int kCommandRows = 105;           // indices 0 to 104
inline constexpr int kExtendedCommandBase = 1000;  // indices 1000 to 1025
inline constexpr int kExtendedCommandRows = 26;

extern const std::array<CommandRow, kCommandRows> CommandTable;
extern const std::array<CommandRow, kExtendedCommandRows> ExtendedCommandTable;

// Makes rows 1000 to 1025 reachable; every connection does this as it opens.
void InstallExtendedCommandTable();

// The row of an index, or null when there is none.
const CommandRow* FindCommandRow(int index);

// Room for the longest command: ESC, "*s" and a template whose every mark
// became "-32768".
inline constexpr int kCommandBufferSize = 32;
using CommandBytes = std::array<char, kCommandBufferSize>;

// The inquiry kinds: present value, minimum, maximum.
inline constexpr char kPresentValue = 'R';
inline constexpr char kMinimumValue = 'L';
inline constexpr char kMaximumValue = 'H';

// Both return the number of bytes built, 0 when the row or its template is
// missing. The bytes carry no terminating zero.
int BuildSetCommand(int index, int16_t value, CommandBytes& out);
int BuildInquiry(int index, char kind, CommandBytes& out);

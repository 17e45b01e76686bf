/*
 * Turns a command index and a value into the bytes of one escape sequence for the scanner. Two
 * constant tables hold the templates, and FindCommandRow picks the table by index range.
 * BuildSetCommand and BuildInquiry then write the fixed prefix and let Expand fill in the
 * template. The rows from 1000 on stay out of reach until InstallExtendedCommandTable has been
 * called, so that call has to come first. The only shared state is that switch; an index without a
 * row or template yields 0 bytes, not an error.
 */
#include "scanner/command_table.h"

#include <charconv>
#include <cstring>
#include <string_view>

// The index is the position in the array, and the numbers at the right are only comments. Rows
// without any command must therefore stay as placeholders: removing row 74 would shift all later
// rows by one, and the compiler would accept it, filling the end with an empty row.
const std::array<CommandRow, kCommandRows> CommandTable = {{
    {"E", ""},           // 0 reset
    {"*oE", ""},         // 1 clear the error stack
    {"*f0S", ""},        // 2 start a scan
    {"*u0S", ""},        // 3
    {"*s#U", "10902R"},  // 4
    {"*u0R", ""},        // 5 recalibrate
    {"*u0Y", ""},        // 6
    {"*u0D", ""},        // 7
    {"*a#R", "10323R"},  // 8 x resolution
    {"*a#S", "10324R"},  // 9 y resolution
    {"*a#E", "10310R"},  // 10 x scaling
    {"*a#F", "10311R"},  // 11 y scaling
    {"*a#X", "10329R"},  // 12
    {"*a#Y", "10330R"},  // 13
    {"*a#P", "10321R"},  // 14
    {"*a#Q", "10322R"},  // 15
    {"*f#X", "10489R"},  // 16 x position
    {"*f#Y", "10490R"},  // 17 y position
    {"*f#P", "10481R"},  // 18 x extent
    {"*f#Q", "10482R"},  // 19 y extent
    {"*a#L", "10317R"},  // 20 brightness
    {"*a#K", "10316R"},  // 21 contrast
    {"*a#I", "10314R"},  // 22 negative
    {"*a#M", "10318R"},  // 23 mirror
    {"*a#B", "10307R"},  // 24
    {"*a#T", "10325R"},  // 25 data type
    {"*a#G", "10312R"},  // 26 data width
    {"*a#J", "10315R"},  // 27
    {"*u#K", "10956R"},  // 28 tone map
    {"*a#D", "10309R"},  // 29 download type
    {"*a#W", "10328R"},  // 30 download length, data follow
    {"*f#F", "10471R"},  // 31 element position
    {"*f#L", "10477R"},  // 32 lamp
    {"*f#T", "10485R"},  // 33 device specific test
    {"*u#F", "10951R"},  // 34
    {"*u#J", "10955R"},  // 35
    {"*u#T", "10965R"},  // 36 matrix
    {"*u#U", "10966R"},  // 37
    {"*u#X", "10969R"},  // 38
    {"*u#A", "10946R"},  // 39
    {"*u#C", "10948R"},  // 40
    {"*u#H", "10953R"},  // 41
    {"*u#L", "10957R"},  // 42 light warm-up
    {"", "24E"},         // 43
    {"", "25E"},         // 44
    {"", "26E"},         // 45
    {"", "27E"},         // 46
    {"", "256E"},        // 47
    {"", "257E"},        // 48 entries on the error stack
    {"", "259E"},        // 49
    {"", "261E"},        // 50 oldest device error
    {"", "1024E"},       // 51 pixels per line
    {"", "1025E"},       // 52 bytes per line
    {"", "1026E"},       // 53 number of lines
    {"", "1027E"},       // 54
    {"", "1028E"},       // 55
    {"", "1029E"},       // 56
    {"", "28E"},         // 57
    {"", "30E"},         // 58
    {"", "1034E"},       // 59
    {"", "4E"},          // 60
    {"", "5E"},          // 61
    {"", "6E"},          // 62
    {"", "29E"},         // 63
    {"", "3E"},          // 64 model identification string
    {"", "10E"},         // 65 model probes, 65 to 72 and 77
    {"", "9E"},          // 66
    {"", "11E"},         // 67
    {"", "12E"},         // 68
    {"", "14E"},         // 69
    {"", "13E"},         // 70
    {"", "15E"},         // 71
    {"", "16E"},         // 72
    {"", "17E"},         // 73
    {"", ""},            // 74
    {"", ""},            // 75
    {"", ""},            // 76
    {"", "21E"},         // 77
    {"", ""},            // 78
    {"", ""},            // 79
    {"", ""},            // 80
    {"", ""},            // 81
    {"", ""},            // 82
    {"", ""},            // 83
    {"", ""},            // 84
    {"*u#B", "10947R"},  // 85
    {"*u#G", "10952R"},  // 86
    {"*u#E", "10950R"},  // 87 speed
    {"*a#C", "10308R"},  // 88 compression
    {"*a#V", "10327R"},  // 89
    {"*a#Z", "10331R"},  // 90
    {"", "1037E"},       // 91
    {"", "1041E"},       // 92
    {"*f#A", "10466R"},  // 93 number of views
    {"*f#B", "10462R"},  // 94 view type
    {"", "1044E"},       // 95 front button pushed
    {"*a#A", ""},        // 96 clear button pushed
    {"*f#C", "1045E"},   // 97
    {"*f#D", "10469R"},  // 98
    {"*f#E", "10470R"},  // 99
    {"", "1047E"},       // 100
    {"", "1046E"},       // 101
    {"*a#O", "10320R"},  // 102
    {"", "1052E"},       // 103
    {"*f#K", "10476R"},  // 104
}};

// Position plus 1000 gives the index, so order matters here as well. Row 1009 holds the same pair
// of templates as row 102.
const std::array<CommandRow, kExtendedCommandRows> ExtendedCommandTable = {{
    {"*u#M", ""},        // 1000
    {"*u#N", ""},        // 1001
    {"*u#O", ""},        // 1002
    {"*u#P", ""},        // 1003
    {"*u#Q", ""},        // 1004
    {"*u#I", "10954R"},  // 1005
    {"*u#V", "10967R"},  // 1006 maximum lines per buffer
    {"*a#H", "10313R"},  // 1007
    {"*u#Z", "10971R"},  // 1008
    {"*a#O", "10320R"},  // 1009
    {"*f#G", "10472R"},  // 1010
    {"", "7E"},          // 1011
    {"", "1031E"},       // 1012
    {"", "1032E"},       // 1013
    {"", "1039E"},       // 1014
    {"", "1040E"},       // 1015
    {"", "1038E"},       // 1016
    {"", "1043E"},       // 1017
    {"", "8E"},          // 1018
    {"", "1030E"},       // 1019
    {"", "1035E"},       // 1020
    {"", "1050E"},       // 1021
    {"", "1036E"},       // 1022
    {"", ""},            // 1023
    {"", "1049E"},       // 1024
    {"*f#J", ""},        // 1025
}};

namespace {

// The ASCII escape character, which opens each sequence built here.
constexpr char kEscape = 0x1B;

// Shared by the whole process and never set back to false in this file.
bool g_extendedInstalled = false;

// Appends `text` to `out` at `length`, each `mark` replaced by `replacement`.
int Expand(const char* text, char mark, std::string_view replacement, CommandBytes& out,
           int length) {
  // There is no check of the room left in out; the caller's buffer must be large enough. With
  // these tables the longest result is 10 bytes, for instance ESC, "*a", "-32768" and "R", against
  // a buffer of 32.
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == mark) {
      std::memcpy(out.data() + length, replacement.data(), replacement.size());
      length += static_cast<int>(replacement.size());
    } else {
      out[length++] = *c;
    }
  }
  // The new end of the text, which is also the total byte count since the callers count their
  // prefix in the start length.
  return length;
}

}  // namespace

// Calling it again changes nothing, so each connection may do so.
void InstallExtendedCommandTable() { g_extendedInstalled = true; }

const CommandRow* FindCommandRow(int index) {
  // Negative indices fail here and also in the range below, so they end as null.
  if (index >= 0 && index < kCommandRows) {
    return &CommandTable[index];
  }
  // Index 1006, for example, becomes position 6. Indices 105 to 999 belong to neither table.
  if (g_extendedInstalled && index >= kExtendedCommandBase &&
      index < kExtendedCommandBase + kExtendedCommandRows) {
    return &ExtendedCommandTable[index - kExtendedCommandBase];
  }
  return nullptr;
}

int BuildSetCommand(int index, int16_t value, CommandBytes& out) {
  const CommandRow* row = FindCommandRow(index);
  // An empty template marks a row that can only be inquired, such as row 51; out is then left
  // untouched.
  if (row == nullptr || row->set[0] == '\0') {
    return 0;
  }
  // The longest value, "-32768", takes six characters, so the conversion cannot run out of room
  // and its error code needs no check.
  char digits[8];
  const auto converted = std::to_chars(digits, digits + sizeof digits, value);
  out[0] = kEscape;
  // Index 8 with value 300 gives ESC and "*a300R", 7 bytes. A template without a mark, such as
  // that of row 0, ignores the value and gives ESC and "E".
  return Expand(row->set, '#', std::string_view(digits, converted.ptr - digits), out, 1);
}

int BuildInquiry(int index, char kind, CommandBytes& out) {
  const CommandRow* row = FindCommandRow(index);
  // Covers rows that can only be set, such as row 2.
  if (row == nullptr || row->inquiry[0] == '\0') {
    return 0;
  }
  // Each inquiry starts with these three bytes, so the templates leave them out and Expand begins
  // at 3.
  out[0] = kEscape;
  out[1] = '*';
  out[2] = 's';
  // Index 8 with kind 'H' gives ESC and "*s10323H", 9 bytes. A template ending in "E" has no mark,
  // so the kind makes no difference: index 64 gives ESC and "*s3E" for all three kinds.
  return Expand(row->inquiry, 'R', std::string_view(&kind, 1), out, 3);
}

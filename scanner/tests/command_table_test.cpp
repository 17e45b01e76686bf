/*
 * Checks the bytes that the command builders make for each row of the scanner's command tables.
 * The row tests turn the strings in kRows into expected bytes and compare them with what
 * BuildSetCommand and BuildInquiry write for the same index. The plain tests then cover the gaps
 * between indexes, a few commands spelled out in full, and values cut to 16 bits. Indexes from
 * 1000 up are looked up after InstallExtendedCommandTable has run; the tests that skip that call
 * stay below 1000.
 */
#include "scanner/command_table.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/scripted_scanner.h"

namespace {

// Both strings leave out the leading escape byte, and the inquiry also leaves out its "*s". In a
// set command "#" marks where the value goes; in an inquiry a final "R" gives way to the kind
// asked for, while a final "E" stays as it is.
struct RowCase {
  int index;
  const char* set;      // "" when the row has no set command
  const char* inquiry;  // "" when the row has no inquiry
};

// Every row of both tables, written out independently of the program's table.
const RowCase kRows[] = {
    {0, "E", ""},
    {1, "*oE", ""},
    {2, "*f0S", ""},
    {3, "*u0S", ""},
    {4, "*s#U", "10902R"},
    {5, "*u0R", ""},
    {6, "*u0Y", ""},
    {7, "*u0D", ""},
    {8, "*a#R", "10323R"},
    {9, "*a#S", "10324R"},
    {10, "*a#E", "10310R"},
    {11, "*a#F", "10311R"},
    {12, "*a#X", "10329R"},
    {13, "*a#Y", "10330R"},
    {14, "*a#P", "10321R"},
    {15, "*a#Q", "10322R"},
    {16, "*f#X", "10489R"},
    {17, "*f#Y", "10490R"},
    {18, "*f#P", "10481R"},
    {19, "*f#Q", "10482R"},
    {20, "*a#L", "10317R"},
    {21, "*a#K", "10316R"},
    {22, "*a#I", "10314R"},
    {23, "*a#M", "10318R"},
    {24, "*a#B", "10307R"},
    {25, "*a#T", "10325R"},
    {26, "*a#G", "10312R"},
    {27, "*a#J", "10315R"},
    {28, "*u#K", "10956R"},
    {29, "*a#D", "10309R"},
    {30, "*a#W", "10328R"},
    {31, "*f#F", "10471R"},
    {32, "*f#L", "10477R"},
    {33, "*f#T", "10485R"},
    {34, "*u#F", "10951R"},
    {35, "*u#J", "10955R"},
    {36, "*u#T", "10965R"},
    {37, "*u#U", "10966R"},
    {38, "*u#X", "10969R"},
    {39, "*u#A", "10946R"},
    {40, "*u#C", "10948R"},
    {41, "*u#H", "10953R"},
    {42, "*u#L", "10957R"},
    {43, "", "24E"},
    {44, "", "25E"},
    {45, "", "26E"},
    {46, "", "27E"},
    {47, "", "256E"},
    {48, "", "257E"},
    {49, "", "259E"},
    {50, "", "261E"},
    {51, "", "1024E"},
    {52, "", "1025E"},
    {53, "", "1026E"},
    {54, "", "1027E"},
    {55, "", "1028E"},
    {56, "", "1029E"},
    {57, "", "28E"},
    {58, "", "30E"},
    {59, "", "1034E"},
    {60, "", "4E"},
    {61, "", "5E"},
    {62, "", "6E"},
    {63, "", "29E"},
    {64, "", "3E"},
    {65, "", "10E"},
    {66, "", "9E"},
    {67, "", "11E"},
    {68, "", "12E"},
    {69, "", "14E"},
    {70, "", "13E"},
    {71, "", "15E"},
    {72, "", "16E"},
    {73, "", "17E"},
    {74, "", ""},
    {75, "", ""},
    {76, "", ""},
    {77, "", "21E"},
    {78, "", ""},
    {79, "", ""},
    {80, "", ""},
    {81, "", ""},
    {82, "", ""},
    {83, "", ""},
    {84, "", ""},
    {85, "*u#B", "10947R"},
    {86, "*u#G", "10952R"},
    {87, "*u#E", "10950R"},
    {88, "*a#C", "10308R"},
    {89, "*a#V", "10327R"},
    {90, "*a#Z", "10331R"},
    {91, "", "1037E"},
    {92, "", "1041E"},
    {93, "*f#A", "10466R"},
    {94, "*f#B", "10462R"},
    {95, "", "1044E"},
    {96, "*a#A", ""},
    {97, "*f#C", "1045E"},
    {98, "*f#D", "10469R"},
    {99, "*f#E", "10470R"},
    {100, "", "1047E"},
    {101, "", "1046E"},
    {102, "*a#O", "10320R"},
    {103, "", "1052E"},
    {104, "*f#K", "10476R"},
    {1000, "*u#M", ""},
    {1001, "*u#N", ""},
    {1002, "*u#O", ""},
    {1003, "*u#P", ""},
    {1004, "*u#Q", ""},
    {1005, "*u#I", "10954R"},
    {1006, "*u#V", "10967R"},
    {1007, "*a#H", "10313R"},
    {1008, "*u#Z", "10971R"},
    {1009, "*a#O", "10320R"},
    {1010, "*f#G", "10472R"},
    {1011, "", "7E"},
    {1012, "", "1031E"},
    {1013, "", "1032E"},
    {1014, "", "1039E"},
    {1015, "", "1040E"},
    {1016, "", "1038E"},
    {1017, "", "1043E"},
    {1018, "", "8E"},
    {1019, "", "1030E"},
    {1020, "", "1035E"},
    {1021, "", "1050E"},
    {1022, "", "1036E"},
    {1023, "", ""},
    {1024, "", "1049E"},
    {1025, "*f#J", ""},
};

// The search resumes behind the inserted text, because that text may contain the mark itself:
// putting "R" for the "R" of "10323R" would otherwise find position 5 again without end.
std::string Replace(std::string text, char mark, const std::string& with) {
  for (size_t at = text.find(mark); at != std::string::npos;
       at = text.find(mark, at + with.size())) {
    text.replace(at, 1, with);
  }
  return text;
}

// The string takes its length from the builder's return value, so a row without a set command, or
// an unknown index, compares equal to "" when the builder returns 0.
std::string SetBytes(int index, int16_t value) {
  CommandBytes out{};
  return std::string(out.data(), BuildSetCommand(index, value, out));
}

std::string InquiryBytes(int index, char kind) {
  CommandBytes out{};
  return std::string(out.data(), BuildInquiry(index, kind, out));
}

class CommandRowTest : public testing::TestWithParam<RowCase> {
 protected:
  // Runs before each row's test, so a row from 1000 up is found even when its test runs alone.
  // Within one process the install is therefore repeated many times and has to leave the same
  // rows.
  void SetUp() override { InstallExtendedCommandTable(); }
};

TEST_P(CommandRowTest, SetCommandCarriesTheValueInDecimal) {
  const RowCase& row = GetParam();
  // 32767 and -32768 are the ends of the 16-bit range; -32768 gives the longest text, six
  // characters, and has no positive counterpart in 16 bits.
  for (int16_t value : {int16_t{0}, int16_t{300}, int16_t{-5}, int16_t{32767}, int16_t{-32768}}) {
    const std::string expected =
        row.set[0] == '\0' ? "" : Esc(Replace(row.set, '#', std::to_string(value)));
    EXPECT_EQ(SetBytes(row.index, value), expected) << "value " << value;
  }
}

TEST_P(CommandRowTest, InquiryCarriesTheKind) {
  const RowCase& row = GetParam();
  // Rows whose inquiry ends in "E" have no "R" to replace, so they must give the same bytes for
  // all three kinds.
  for (char kind : {'R', 'L', 'H'}) {
    const std::string expected =
        row.inquiry[0] == '\0' ? "" : Esc("*s" + Replace(row.inquiry, 'R', std::string(1, kind)));
    EXPECT_EQ(InquiryBytes(row.index, kind), expected) << "kind " << kind;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRow, CommandRowTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<RowCase>& info) {
                           // Names a test after its table index, not its position in kRows, so a
                           // failure reads "Row1000". Test names must be unique, so an index may
                           // appear only once in kRows.
                           return "Row" + std::to_string(info.param.index);
                         });

TEST(CommandTableTest, HasExactlyTheDefinedRows) {
  InstallExtendedCommandTable();
  // kRows has 105 rows from 0 to 104 and 26 from 1000 to 1025, 131 in all. The count matters for
  // rows with two empty strings, such as 74: the builders give "" for an absent row too, so the
  // row tests cannot tell that it is gone.
  EXPECT_EQ(std::size(kRows), CommandTable.size() + ExtendedCommandTable.size());
  // These lie just outside both index ranges, 0 to 104 and 1000 to 1025, with 2000 further off.
  for (int index : {-1, 105, 999, 1026, 2000}) {
    EXPECT_EQ(FindCommandRow(index), nullptr) << index;
    EXPECT_EQ(SetBytes(index, 1), "") << index;
    EXPECT_EQ(InquiryBytes(index, 'R'), "") << index;
  }
}

TEST(CommandTableTest, BuildsTheDocumentedBytes) {
  EXPECT_EQ(SetBytes(8, 300), std::string("\x1b*a300R"));
  // The literal is split because "E" is a hexadecimal digit: written together, "\x1bE" would be
  // read as one escape sequence.
  EXPECT_EQ(SetBytes(0, 0), std::string("\x1b") + "E");
  EXPECT_EQ(SetBytes(20, -5), std::string("\x1b*a-5L"));
  EXPECT_EQ(SetBytes(2, 77), std::string("\x1b*f0S"));  // no mark: the value is not sent
  EXPECT_EQ(InquiryBytes(8, 'R'), std::string("\x1b*s10323R"));
  EXPECT_EQ(InquiryBytes(8, 'H'), std::string("\x1b*s10323H"));
  EXPECT_EQ(InquiryBytes(52, 'L'), std::string("\x1b*s1025E"));  // device parameters take no kind
}

// The cast narrows each value before the builder sees it, by multiples of 65536: 70000 - 65536 =
// 4464, 40000 - 65536 = -25536, and -65543 + 65536 = -7.
TEST(CommandTableTest, ValueOutsideSixteenBitsIsSentAsItsLowBits) {
  EXPECT_EQ(SetBytes(8, static_cast<int16_t>(70000)), std::string("\x1b*a4464R"));
  EXPECT_EQ(SetBytes(8, static_cast<int16_t>(40000)), std::string("\x1b*a-25536R"));
  EXPECT_EQ(SetBytes(8, static_cast<int16_t>(-65536 - 7)), std::string("\x1b*a-7R"));
}

}  // namespace

/*
 * Runs the parameter file reader on small files written to a temporary folder and checks the
 * values together with the error record. The fixture clears the record once before each test and
 * the reader never does, so a test that wants to see a fresh failure clears it again itself. The
 * lookup rules are a table of cases run by one parameterized test with both kinds of line end,
 * while numbers, lists, the locale and failures to open have their own tests. Where a test must
 * show that a variable was left alone, it is preset to a recognizable value.
 */
#include "common/param_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "testsupport/temp_folder.h"

namespace {

// Sections are named with their brackets, because the reader compares the whole header line.
constexpr const char* kLogger = "[LOGGER_SECTION]";

class ParamFileTest : public ::testing::Test {
 protected:
  // ErrorInfo has no initial values of its own, so without this the checks for MR_OKAY would read
  // whatever was in memory.
  void SetUp() override { ClearErrorInfo(m_errors); }

  // The string value of `key`, or "<none>" when the lookup left the buffer alone.
  std::string Lookup(const std::string& content, const char* section, const char* key) {
    // The path string need not outlive this statement, because the reader keeps its own copy.
    ParamFile file(m_folder.Write("settings.txt", content).c_str(), &m_errors);
    char value[ParamFile::kValueSize] = "<none>";
    file.GetString(section, key, value);
    return value;
  }

  TempFolder m_folder;
  ErrorInfo m_errors;
};

struct LookupCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string content;
  std::string key;
  std::string expected;  // "<none>": not found
};

class ParamFileLookup : public ParamFileTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ParamFileLookup, FindsTheRightValue) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(Lookup(c.content, kLogger, c.key.c_str()), c.expected);
  bool found = c.expected != "<none>";
  // Checked before the second lookup, which writes to the same record.
  EXPECT_EQ(m_errors.code, found ? MR_OKAY : MR_PARM_NOT_FOUND);
  // The same file saved with Windows line ends reads the same.
  std::string crlf;
  // Only newlines are replaced, so a file whose last line has none still ends without one.
  for (char ch : c.content) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  EXPECT_EQ(Lookup(crlf, kLogger, c.key.c_str()), c.expected) << "CR LF";
}

// With a prefix such as "a=" this makes a line of 79 characters, the most one read takes; without
// its first character the line has 78.
const std::string k77(77, 'v');
// As long as kMaxKeyLength, the longest key that can be found; one more "k" gives the first length
// that is refused.
const std::string k63(63, 'k');

// In the long-line cases "b=" and 77 characters fill one read, so "c=tail" is read as a line of
// its own, and a rest starting with "[" ends the section. A 64-character key fails although the
// file holds it, and a 64-character key in the file is not cut to match one of 63. In "x==5" the
// value stops at the second "=" and is empty, so the search goes on to "x=6". There is no comment
// syntax: ";x=1" merely has the key ";x".
INSTANTIATE_TEST_SUITE_P(
    Rules, ParamFileLookup,
    ::testing::Values(
        LookupCase{"plain", "[LOGGER_SECTION]\nsave_tiffs=always\n", "save_tiffs", "always"},
        LookupCase{"key_case_folded_value_kept", "[LOGGER_SECTION]\nSAVE_TIFFS=ALWAYS\n",
                   "save_tiffs", "ALWAYS"},
        LookupCase{"header_case_matters", "[logger_section]\nsave_tiffs=always\n", "save_tiffs",
                   "<none>"},
        LookupCase{"header_with_trailing_blank", "[LOGGER_SECTION] \nsave_tiffs=always\n",
                   "save_tiffs", "<none>"},
        LookupCase{"blank_before_equals", "[LOGGER_SECTION]\nresults_dir =results\n",
                   "results_dir", "<none>"},
        LookupCase{"blanks_in_value_kept", "[LOGGER_SECTION]\nresults_dir= results \n",
                   "results_dir", " results "},
        LookupCase{"empty_value_skipped",
                   "[LOGGER_SECTION]\nresults_dir=\nother=1\nresults_dir=results\n",
                   "results_dir", "results"},
        LookupCase{"empty_value_before_second_equals", "[LOGGER_SECTION]\nx==5\nx=6\n", "x",
                   "6"},
        LookupCase{"first_of_two", "[LOGGER_SECTION]\nx=1\nx=2\n", "x", "1"},
        LookupCase{"only_in_later_section", "[LOGGER_SECTION]\ny=1\n[OTHER]\nx=1\n", "x",
                   "<none>"},
        LookupCase{"before_header_ignored", "x=0\n[LOGGER_SECTION]\ny=1\n", "x", "<none>"},
        LookupCase{"only_first_header_searched",
                   "[LOGGER_SECTION]\ny=1\n[LOGGER_SECTION]\nx=2\n", "x", "<none>"},
        LookupCase{"section_ends_at_any_bracket", "[LOGGER_SECTION]\n[\nx=1\n", "x", "<none>"},
        LookupCase{"empty_lines_skipped", "\n\n[LOGGER_SECTION]\n\n\nx=1\n", "x", "1"},
        LookupCase{"value_ends_at_next_equals", "[LOGGER_SECTION]\nx=1.5=2\n", "x", "1.5"},
        LookupCase{"leading_equals_skipped", "[LOGGER_SECTION]\n==x=3\n", "x", "3"},
        LookupCase{"no_equals", "[LOGGER_SECTION]\nx\n", "x", "<none>"},
        LookupCase{"comment_is_just_a_line", "[LOGGER_SECTION]\n;x=1\n#x=2\nx=3\n", "x", "3"},
        LookupCase{"last_line_without_newline", "[LOGGER_SECTION]\nx=tail", "x", "tail"},
        LookupCase{"tab_kept_in_value", "[LOGGER_SECTION]\nx=a\tb\n", "x", "a\tb"},
        // One read takes 79 characters. With CR LF the line end of a 78- or
        // 79-character line falls on the read's boundary and must still vanish.
        LookupCase{"line_of_78", "[LOGGER_SECTION]\na=" + k77.substr(1) + "\nz=1\n", "a",
                   k77.substr(1)},
        LookupCase{"line_of_79", "[LOGGER_SECTION]\na=" + k77 + "\nz=1\n", "a", k77},
        LookupCase{"line_of_79_then_next", "[LOGGER_SECTION]\na=" + k77 + "\nz=1\n", "z", "1"},
        LookupCase{"long_line_first_piece", "[LOGGER_SECTION]\nb=" + k77 + "c=tail\n", "b", k77},
        LookupCase{"long_line_rest_is_a_line", "[LOGGER_SECTION]\nb=" + k77 + "c=tail\n", "c",
                   "tail"},
        LookupCase{"long_line_rest_ends_section", "[LOGGER_SECTION]\nb=" + k77 + "[x\nz=1\n",
                   "z", "<none>"},
        LookupCase{"key_of_63", "[LOGGER_SECTION]\n" + k63 + "=1\n", k63, "1"},
        LookupCase{"caller_key_of_64", "[LOGGER_SECTION]\n" + k63 + "k=1\n", k63 + "k", "<none>"},
        LookupCase{"file_key_of_64", "[LOGGER_SECTION]\n" + k63 + "k=1\n", k63, "<none>"}),
    [](const auto& info) { return info.param.name; });

struct NumberCase {
  const char* text;
  int32_t asLong;
  // The low 16 bits of asLong: 70000 - 65536 = 4464 and -32769 + 65536 = 32767, while INT32_MAX
  // gives -1 and INT32_MIN gives 0.
  int16_t asShort;
  // Differs from asLong where the text has a fraction or exponent: atol stops at the "e" of
  // "1e400" and gives 1, while the float overflows to infinity.
  float asFloat;
};

// atol and atof of the C run time with Windows' 32-bit long: blanks skipped,
// the longest prefix counts, a long beyond its range stops at its limit and a
// short keeps the low 16 bits of that.
constexpr NumberCase kNumbers[] = {
    {"  42xyz", 42, 42, 42.0f},
    {"\t-7", -7, -7, -7.0f},
    {"+5", 5, 5, 5.0f},
    {"abc", 0, 0, 0.0f},
    {"- 5", 0, 0, 0.0f},
    {"2.5e1q", 2, 2, 25.0f},
    {"70000", 70000, 4464, 70000.0f},
    {"-32769", -32769, 32767, -32769.0f},
    {"2147483647", INT32_MAX, -1, 2147483647.0f},
    {"3000000000", INT32_MAX, -1, 3e9f},
    {"-3000000000", INT32_MIN, 0, -3e9f},
    {"1e400", 1, 1, HUGE_VALF},
    {"-1e400", -1, -1, -HUGE_VALF},
    {"1e-400", 1, 1, 0.0f},
};

TEST_F(ParamFileTest, NumbersConvertLikeTheCRuntime) {
  std::string content = "[S]\n";
  for (size_t i = 0; i < std::size(kNumbers); ++i)
    content += "n" + std::to_string(i) + "=" + kNumbers[i].text + "\n";
  ParamFile file(m_folder.Write("n.txt", content).c_str(), &m_errors);
  for (size_t i = 0; i < std::size(kNumbers); ++i) {
    const NumberCase& c = kNumbers[i];
    std::string key = "n" + std::to_string(i);
    // 99 is not among the expected results, so a getter that stores nothing fails the comparison.
    int32_t asLong = 99;
    int16_t asShort = 99;
    float asFloat = 99;
    file.GetLong("[S]", key.c_str(), asLong);
    file.GetShort("[S]", key.c_str(), asShort);
    file.GetFloat("[S]", key.c_str(), asFloat);
    EXPECT_EQ(asLong, c.asLong) << c.text;
    EXPECT_EQ(asShort, c.asShort) << c.text;
    EXPECT_FLOAT_EQ(asFloat, c.asFloat) << c.text;
  }
  // A text without a number, such as "abc", converts to 0 and is not recorded as an error.
  EXPECT_EQ(m_errors.code, MR_OKAY);
}

// A front end may switch the process to the user's locale; the files still
// write "1.5".
TEST_F(ParamFileTest, FloatsIgnoreTheProcessLocale) {
  // Copied into a string, because a later setlocale call may overwrite the text the pointer refers
  // to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no locale with a decimal comma";
  ParamFile file(m_folder.Write("f.txt", "[S]\nf=1.5\nl=2.5 0.25\n").c_str(), &m_errors);
  float value = 0;
  float list[2] = {};
  file.GetFloat("[S]", "f", value);
  file.GetFloatList("[S]", "l", 2, list);
  // Restored right after the reads, so neither the checks nor later tests run under the switched
  // locale.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_FLOAT_EQ(value, 1.5f);
  EXPECT_FLOAT_EQ(list[0], 2.5f);
  EXPECT_FLOAT_EQ(list[1], 0.25f);
}

TEST_F(ParamFileTest, ListsSplitAtSpacesOnly) {
  std::string path = m_folder.Write(
      "l.txt", "[S]\ntwo=1.5   2.5\nfour=1 2 3 4\ntab=1\t2 3\nnone=   \nref_min=20 20 20\n");
  ParamFile file(path.c_str(), &m_errors);
  float values[3] = {-1, -1, -1};
  // Asks for three of four numbers; the surplus one is ignored and leaves no error.
  file.GetFloatList("[S]", "four", 3, values);
  EXPECT_EQ(m_errors.code, MR_OKAY);
  EXPECT_FLOAT_EQ(values[2], 3.0f);

  float two[3] = {-1, -1, -1};
  // The three spaces between the numbers count as one separator, so only two values are found and
  // the third element is missing.
  file.GetFloatList("[S]", "two", 3, two);
  EXPECT_EQ(m_errors.code, MR_NOT_ENOUGH_PARMS);
  EXPECT_STREQ(m_errors.key, "two");
  EXPECT_FLOAT_EQ(two[0], 1.5f);
  EXPECT_FLOAT_EQ(two[1], 2.5f);
  EXPECT_FLOAT_EQ(two[2], -1.0f) << "values not given stay";

  int32_t tab[2] = {-1, -1};
  file.GetLongList("[S]", "tab", 2, tab);
  // The conversion stops at the tab, so this token gives 1 and the "3" after the space becomes the
  // second value.
  EXPECT_EQ(tab[0], 1) << "\"1\\t2\" is one token";
  EXPECT_EQ(tab[1], 3);

  // The record still holds the failure for "two", with the same code the next lookup is expected
  // to give.
  ClearErrorInfo(m_errors);
  int32_t none[1] = {-1};
  // The value is blanks only. It is not empty, so the key counts as found, but it holds no token;
  // hence MR_NOT_ENOUGH_PARMS and not MR_PARM_NOT_FOUND.
  file.GetLongList("[S]", "none", 1, none);
  EXPECT_EQ(m_errors.code, MR_NOT_ENOUGH_PARMS);
  EXPECT_EQ(none[0], -1);

  ClearErrorInfo(m_errors);
  int32_t refMin[3];
  file.GetLongList("[S]", "ref_min", 3, refMin);
  EXPECT_EQ(m_errors.code, MR_OKAY);
  EXPECT_EQ(refMin[0] + refMin[1] + refMin[2], 60);
}

TEST_F(ParamFileTest, FailuresAccumulateAndSuccessLeavesTheRecord) {
  // An earlier failure of another reader stays through opening and every
  // successful lookup.
  m_errors.code = MR_BAD_PARAM;
  SetErrorKey(m_errors, "earlier");
  AppendErrorCode(m_errors, MR_BAD_PARAM);
  std::string path = m_folder.Write("f.txt", "[S]\na=1\nl=1 2\ns=x\n");
  ParamFile file(path.c_str(), &m_errors);
  int32_t value = 7;
  int16_t shortValue = 0;
  float floatValue = 0;
  int32_t list[2];
  float floatList[2];
  char text[ParamFile::kValueSize];
  file.GetLong("[S]", "a", value);
  file.GetShort("[S]", "a", shortValue);
  file.GetFloat("[S]", "a", floatValue);
  file.GetLongList("[S]", "l", 2, list);
  file.GetFloatList("[S]", "l", 2, floatList);
  file.GetString("[S]", "s", text);
  EXPECT_EQ(m_errors.code, MR_BAD_PARAM);
  EXPECT_STREQ(m_errors.key, "earlier");
  // A successful opening does not write the path into the record; only a failure does.
  EXPECT_STREQ(m_errors.file, "");
  EXPECT_EQ(m_errors.codeCount, 1);

  file.GetLong("[S]", "missing1", value);
  file.GetLong("[S]", "missing2", value);
  // A success after the two failures must not reset the record, which still names the last
  // failure, "missing2".
  file.GetLong("[S]", "a", value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(m_errors.code, MR_PARM_NOT_FOUND);
  EXPECT_STREQ(m_errors.key, "missing2");
  EXPECT_EQ(std::string(m_errors.file), path);
  EXPECT_EQ(m_errors.codeCount, 1) << "the reader appends nothing";
}

TEST_F(ParamFileTest, MissingFile) {
  std::string path = m_folder / "absent.txt";
  ParamFile file(path.c_str(), &m_errors);
  EXPECT_EQ(file.Status(), MR_FILE_OPEN_ERROR);
  EXPECT_EQ(m_errors.code, MR_FILE_OPEN_ERROR);
  EXPECT_EQ(std::string(m_errors.file), path);  // named at once, for callers that stop there
  int32_t value = 5;
  file.GetLong("[S]", "a", value);
  EXPECT_EQ(value, 5);
  // The lookup replaces the code set at opening with its own. Status() would still give
  // MR_FILE_OPEN_ERROR, since it is set only in the constructor.
  EXPECT_EQ(m_errors.code, MR_FILE_NOT_FOUND);
  EXPECT_EQ(std::string(m_errors.file), path);
}

// On Linux, for one, fopen can open a folder for reading and only the reads fail, so this case has
// to be caught at opening.
TEST_F(ParamFileTest, FolderIsNoFile) {
  ParamFile file(m_folder.HostPath().c_str(), &m_errors);
  EXPECT_EQ(file.Status(), MR_FILE_OPEN_ERROR);
  EXPECT_EQ(m_errors.code, MR_FILE_OPEN_ERROR);
}

TEST_F(ParamFileTest, MissingErrorRecord) {
  std::string path = m_folder.Write("f.txt", "[S]\na=1\n");
  ParamFile file(path.c_str(), nullptr);
  // The status reports the missing record, yet the file is open and the lookup of "a" below
  // succeeds.
  EXPECT_EQ(file.Status(), MR_NULL_PARAMETER);
  int32_t value = 0;
  file.GetLong("[S]", "a", value);
  EXPECT_EQ(value, 1);
  file.GetLong("[S]", "b", value);  // nowhere to record the failure; must not crash
}

TEST_F(ParamFileTest, ValueIsCutToTheCallersField) {
  std::string path = m_folder.Write("f.txt", "[S]\nname=abcdefghij\n");
  ParamFile file(path.c_str(), &m_errors);
  // One byte more than the size passed below, so a write past the given 5 bytes would change the
  // last "#".
  char field[5 + 1];
  std::memset(field, '#', sizeof field);
  file.GetString("[S]", "name", field, 5);
  // Five bytes hold four characters and the NUL.
  EXPECT_STREQ(field, "abcd");
  EXPECT_EQ(field[5], '#');
}

TEST_F(ParamFileTest, ClosedFileReportsNotFound) {
  std::string path = m_folder.Write("f.txt", "[S]\na=1\n");
  ParamFile file(path.c_str(), &m_errors);
  file.Close();
  int32_t value = 0;
  file.GetLong("[S]", "a", value);
  // The same code as for a file that could not be opened, because a lookup only asks whether the
  // file is open now.
  EXPECT_EQ(m_errors.code, MR_FILE_NOT_FOUND);
}

}  // namespace

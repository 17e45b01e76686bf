#include "common/param_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testsupport/temp_folder.h"

namespace {

constexpr const char* kLogger = "[LOGGER_SECTION]";

class ParamFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorInfo(m_errors); }

  // The string value of `key`, or "<none>" when the lookup left the buffer alone.
  std::string Lookup(const std::string& content, const char* section, const char* key) {
    ParamFile file(m_folder.Write("settings.txt", content).c_str(), &m_errors);
    char value[ParamFile::kValueSize] = "<none>";
    file.GetString(section, key, value);
    return value;
  }

  TempFolder m_folder;
  ErrorInfo m_errors;
};

struct LookupCase {
  const char* name;
  const char* content;
  const char* key;
  const char* expected;  // "<none>": not found
};

class ParamFileLookup : public ParamFileTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ParamFileLookup, FindsTheRightValue) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(Lookup(c.content, kLogger, c.key), c.expected);
  bool found = std::string(c.expected) != "<none>";
  EXPECT_EQ(m_errors.code, found ? MR_OKAY : MR_PARM_NOT_FOUND);
  // The same file saved with Windows line ends reads the same.
  std::string crlf;
  for (const char* p = c.content; *p; ++p) crlf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
  EXPECT_EQ(Lookup(crlf, kLogger, c.key), c.expected) << "CR LF";
}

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
        LookupCase{"first_of_two", "[LOGGER_SECTION]\nx=1\nx=2\n", "x", "1"},
        LookupCase{"only_in_later_section", "[LOGGER_SECTION]\ny=1\n[OTHER]\nx=1\n", "x",
                   "<none>"},
        LookupCase{"before_header_ignored", "x=0\n[LOGGER_SECTION]\ny=1\n", "x", "<none>"},
        LookupCase{"only_first_header_searched", "[LOGGER_SECTION]\ny=1\n[LOGGER_SECTION]\nx=2\n",
                   "x", "<none>"},
        LookupCase{"section_ends_at_any_bracket", "[LOGGER_SECTION]\n[\nx=1\n", "x", "<none>"},
        LookupCase{"empty_lines_skipped", "\n\n[LOGGER_SECTION]\n\n\nx=1\n", "x", "1"},
        LookupCase{"value_ends_at_next_equals", "[LOGGER_SECTION]\nx=1.5=2\n", "x", "1.5"},
        LookupCase{"leading_equals_skipped", "[LOGGER_SECTION]\n==x=3\n", "x", "3"},
        LookupCase{"no_equals", "[LOGGER_SECTION]\nx\n", "x", "<none>"},
        LookupCase{"comment_is_just_a_line", "[LOGGER_SECTION]\n;x=1\n#x=2\nx=3\n", "x", "3"},
        LookupCase{"last_line_without_newline", "[LOGGER_SECTION]\nx=tail", "x", "tail"},
        LookupCase{"tab_kept_in_value", "[LOGGER_SECTION]\nx=a\tb\n", "x", "a\tb"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ParamFileTest, LongLinesAreReadIn79CharacterPieces) {
  // 79 characters make one read; the 80th starts a new line of its own.
  std::string first = "a=" + std::string(77, 'v');  // exactly 79
  std::string split = "b=" + std::string(77, 'w') + "c=tail";
  std::string content = "[LOGGER_SECTION]\n" + first + "\n" + split + "\n";
  EXPECT_EQ(Lookup(content, kLogger, "a"), std::string(77, 'v'));
  EXPECT_EQ(Lookup(content, kLogger, "b"), std::string(77, 'w'));
  EXPECT_EQ(Lookup(content, kLogger, "c"), "tail") << "the rest of a long line is a line too";
  EXPECT_EQ(m_errors.code, MR_OKAY);
}

TEST_F(ParamFileTest, KeysLongerThan63CharactersNeverMatch) {
  std::string key63(63, 'k');
  std::string key64(64, 'k');
  std::string content = "[LOGGER_SECTION]\n" + key63 + "=1\n" + key64 + "=2\n";
  EXPECT_EQ(Lookup(content, kLogger, key63.c_str()), "1");
  EXPECT_EQ(Lookup(content, kLogger, key64.c_str()), "<none>");
  EXPECT_EQ(m_errors.code, MR_PARM_NOT_FOUND);
}

TEST_F(ParamFileTest, NumbersConvertLikeTheCRuntime) {
  std::string path = m_folder.Write("n.txt",
                                    "[S]\nl=  42xyz\nn=abc\nbig=3000000000\nw=70000\nf=2.5e1q\n");
  ParamFile file(path.c_str(), &m_errors);
  int32_t l = -1, n = -1, big = 0;
  int16_t wrapped = 0;
  float f = 0;
  file.GetLong("[S]", "l", l);
  file.GetLong("[S]", "n", n);
  file.GetLong("[S]", "big", big);
  file.GetShort("[S]", "w", wrapped);
  file.GetFloat("[S]", "f", f);
  EXPECT_EQ(l, 42);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(big, INT32_MAX);
  EXPECT_EQ(wrapped, static_cast<int16_t>(70000));
  EXPECT_FLOAT_EQ(f, 25.0f);
  EXPECT_EQ(m_errors.code, MR_OKAY);
}

TEST_F(ParamFileTest, ListsSplitAtSpacesOnly) {
  std::string path = m_folder.Write(
      "l.txt", "[S]\ntwo=1.5   2.5\nfour=1 2 3 4\ntab=1\t2 3\nnone=   \nref_min=20 20 20\n");
  ParamFile file(path.c_str(), &m_errors);
  float values[3] = {-1, -1, -1};
  file.GetFloatList("[S]", "four", 3, values);
  EXPECT_EQ(m_errors.code, MR_OKAY);
  EXPECT_FLOAT_EQ(values[2], 3.0f);

  float two[3] = {-1, -1, -1};
  file.GetFloatList("[S]", "two", 3, two);
  EXPECT_EQ(m_errors.code, MR_NOT_ENOUGH_PARMS);
  EXPECT_STREQ(m_errors.key, "two");
  EXPECT_FLOAT_EQ(two[0], 1.5f);
  EXPECT_FLOAT_EQ(two[1], 2.5f);
  EXPECT_FLOAT_EQ(two[2], -1.0f) << "values not given stay";

  int32_t tab[2] = {-1, -1};
  file.GetLongList("[S]", "tab", 2, tab);
  EXPECT_EQ(tab[0], 1) << "\"1\\t2\" is one token";
  EXPECT_EQ(tab[1], 3);

  ClearErrorInfo(m_errors);
  int32_t none[1] = {-1};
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
  std::string path = m_folder.Write("f.txt", "[S]\na=1\n");
  ParamFile file(path.c_str(), &m_errors);
  int32_t value = 7;
  file.GetLong("[S]", "missing1", value);
  file.GetLong("[S]", "missing2", value);
  file.GetLong("[S]", "a", value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(m_errors.code, MR_PARM_NOT_FOUND);
  EXPECT_STREQ(m_errors.key, "missing2");
  EXPECT_EQ(std::string(m_errors.file), path);
}

TEST_F(ParamFileTest, MissingFile) {
  std::string path = m_folder / "absent.txt";
  ParamFile file(path.c_str(), &m_errors);
  EXPECT_EQ(file.Status(), MR_FILE_OPEN_ERROR);
  EXPECT_EQ(m_errors.code, MR_FILE_OPEN_ERROR);
  int32_t value = 5;
  file.GetLong("[S]", "a", value);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(m_errors.code, MR_FILE_NOT_FOUND);
  EXPECT_EQ(std::string(m_errors.file), path);
}

TEST_F(ParamFileTest, MissingErrorRecord) {
  std::string path = m_folder.Write("f.txt", "[S]\na=1\n");
  ParamFile file(path.c_str(), nullptr);
  EXPECT_EQ(file.Status(), MR_NULL_PARAMETER);
  int32_t value = 0;
  file.GetLong("[S]", "a", value);
  EXPECT_EQ(value, 1);
  file.GetLong("[S]", "b", value);  // nowhere to record the failure; must not crash
}

TEST_F(ParamFileTest, ValueIsCutToTheCallersField) {
  std::string path = m_folder.Write("f.txt", "[S]\nname=abcdefghij\n");
  ParamFile file(path.c_str(), &m_errors);
  char field[5 + 1];
  std::memset(field, '#', sizeof field);
  file.GetString("[S]", "name", field, 5);
  EXPECT_STREQ(field, "abcd");
  EXPECT_EQ(field[5], '#');
}

TEST_F(ParamFileTest, ClosedFileReportsNotFound) {
  std::string path = m_folder.Write("f.txt", "[S]\na=1\n");
  ParamFile file(path.c_str(), &m_errors);
  file.Close();
  int32_t value = 0;
  file.GetLong("[S]", "a", value);
  EXPECT_EQ(m_errors.code, MR_FILE_NOT_FOUND);
}

}  // namespace

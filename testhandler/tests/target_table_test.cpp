/*
 * Checks TargetTable, which reads named rectangles from a text file and looks them up by name. A
 * "[name]" line followed by "area=x y width height" makes an entry, kept as left, top, right and
 * bottom edges. The tests write small files into a temporary folder, read them into one table and
 * inspect its entries, the returned code and the file and key left in the error record. The last
 * ones cover the table's capacity, repeated names and the offset that Find adds.
 */
#include "testhandler/target_table.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/temp_folder.h"

namespace {

class TargetTableTest : public ::testing::Test {
 protected:
  // Several tests expect the record to hold MR_OKAY and empty texts after a read, so it has to
  // start out that way.
  void SetUp() override { ClearErrorInfo(m_errors); }

  // Writes the content to a file and reads it into m_table without emptying the table, so two
  // calls in a test add up. The path is kept in m_path for comparison with the file named in the
  // record.
  MRESULT Read(const std::string& content, const char* name = "target.txt") {
    m_path = m_folder.Write(name, content);
    return m_table.Read(m_path.c_str(), m_errors);
  }

  TempFolder m_folder;
  std::string m_path;
  TargetTable m_table;
  ErrorInfo m_errors;
};

void ExpectEntry(const TargetTable::Entry& entry, const char* name, float l, float t, float r,
                 float b) {
  EXPECT_STREQ(entry.name, name);
  EXPECT_FLOAT_EQ(entry.left, l);
  EXPECT_FLOAT_EQ(entry.top, t);
  EXPECT_FLOAT_EQ(entry.right, r);
  EXPECT_FLOAT_EQ(entry.bottom, b);
}

struct ReadCase {
  const char* name;
  const char* content;
  const char* entryName;
  // Edges, not sizes: left, top, right, bottom.
  float rect[4];
};

class TargetTableLines : public TargetTableTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TargetTableLines, OneEntry) {
  const ReadCase& c = GetParam();
  ASSERT_EQ(Read(c.content), MR_OKAY);
  // The count is asserted before At(0), so that no entry is looked at when none was made.
  ASSERT_EQ(m_table.Count(), 1);
  ExpectEntry(m_table.At(0), c.entryName, c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
  EXPECT_EQ(m_errors.code, MR_OKAY);
}

// In the first row x 1.0 and width 0.5 give the right edge 1.5, y 2.0 and height 0.25 the bottom
// edge 2.25. With "area=1 2" width and height count as 0, so the edges are 1, 2, 1, 2. A blank
// before the equals sign makes "area =9 9 9 9" a line that is passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetTableLines,
    ::testing::Values(
        ReadCase{"example", "[white]\narea=1.0 2.0 0.5 0.25\n", "white", {1.0f, 2.0f, 1.5f, 2.25f}},
        ReadCase{"crlf_and_no_last_newline",
                 "[white]\r\narea=1.0 2.0 0.5 0.25",
                 "white",
                 {1.0f, 2.0f, 1.5f, 2.25f}},
        ReadCase{"area_in_any_case", "[Grey Patch]\nAREA=1 2 3 4\n", "Grey Patch", {1, 2, 4, 6}},
        ReadCase{"several_blanks", "[g]\narea=  1   2 3  4\n", "g", {1, 2, 4, 6}},
        ReadCase{"missing_numbers_are_0", "[g]\narea=1 2\n", "g", {1, 2, 1, 2}},
        ReadCase{"limits_included", "[bed]\narea=0 0 8.5 14\n", "bed", {0, 0, 8.5f, 14}},
        ReadCase{"text_after_bracket", "[red] patch\narea=1 1 1 1\n", "red", {1, 1, 2, 2}},
        ReadCase{"no_closing_bracket", "[open\narea=1 1 1 1\n", "open", {1, 1, 2, 2}},
        ReadCase{"other_lines_ignored",
                 "; note\n[g]\nsize=3\narea =9 9 9 9\n\narea=1 1 1 1\n",
                 "g",
                 {1, 1, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailCase {
  const char* name;
  const char* content;
  MRESULT expected;
  const char* key;  // nullptr: the record's texts stay empty
  // Entries completed before the failing line stay in the table; a failed read does not take them
  // back.
  int entriesKept;
};

class TargetTableFailures : public TargetTableTest,
                            public ::testing::WithParamInterface<FailCase> {};

TEST_P(TargetTableFailures, StopAtTheFirst) {
  const FailCase& c = GetParam();
  EXPECT_EQ(Read(c.content), c.expected);
  EXPECT_EQ(m_table.Count(), c.entriesKept);
  // Read reports the failure by its return value and puts only file and key into the record, whose
  // code stays MR_OKAY.
  EXPECT_EQ(m_errors.code, MR_OKAY);
  if (c.key) {
    EXPECT_STREQ(m_errors.key, c.key);
    EXPECT_EQ(m_errors.file, m_path);
  } else {
    EXPECT_STREQ(m_errors.key, "");
    EXPECT_STREQ(m_errors.file, "");
  }
}

// A header is refused once the next header or the end of the file arrives before its area. The
// later_entry_out_of_range row fails at y 15, above the limit of 14, and never gets to [c], so one
// entry is kept. The header_after_unheaded_areas row keeps three, one nameless and two called "a",
// before [b] is found without an area.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetTableFailures,
    ::testing::Values(
        FailCase{"header_after_header", "[a]\n[b]\narea=1 1 1 1\n", MR_MISSING_AREAS, "[a]", 0},
        FailCase{"header_at_end", "[a]\narea=1 1 1 1\n[b]\n", MR_MISSING_AREAS, "[b]", 1},
        FailCase{"empty", "", MR_MISSING_AREAS, "area", 0},
        FailCase{"no_entry", "; patches follow\n\n", MR_MISSING_AREAS, "area", 0},
        FailCase{"not_text", "[a]\narea=1 1 1 1\n\x89\x01\x02\x1b[2J\n", MR_BAD_PARAM, "line 3", 1},
        FailCase{"x_too_large", "[a]\narea=8.6 0 0 0\n", MR_PARAM_OUT_OF_RANGE, "area", 0},
        FailCase{"width_too_large", "[a]\narea=0 0 8.51 1\n", MR_PARAM_OUT_OF_RANGE, "area", 0},
        FailCase{"height_too_large", "[a]\narea=0 0 1 14.01\n", MR_PARAM_OUT_OF_RANGE, "area", 0},
        FailCase{"negative_y", "[a]\narea=0 -0.1 1 1\n", MR_PARAM_OUT_OF_RANGE, "area", 0},
        FailCase{"later_entry_out_of_range",
                 "[a]\narea=1 1 1 1\n[b]\narea=1 15 1 1\n[c]\narea=1 1 1 1\n",
                 MR_PARAM_OUT_OF_RANGE, "area", 1},
        FailCase{"header_after_unheaded_areas",
                 "area=1 1 1 1\n[a]\narea=1 1 1 1\narea=2 2 1 1\n[b]\n[c]\n", MR_MISSING_AREAS,
                 "[b]", 3},
        FailCase{"nameless_header", "[]\narea=1 1 1 1\n", MR_BAD_PARAM, "[]", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargetTableTest, MissingFileGives104NamingIt) {
  // This only builds the path; no file is written there.
  std::string path = m_folder / "absent.txt";
  EXPECT_EQ(m_table.Read(path.c_str(), m_errors), MR_FILE_NOT_FOUND);
  EXPECT_EQ(m_errors.file, path);
  EXPECT_EQ(m_table.Count(), 0);
}

TEST_F(TargetTableTest, SecondFileAddsToTheFirst) {
  ASSERT_EQ(Read("[a]\narea=1 1 1 1\n", "one.txt"), MR_OKAY);
  ASSERT_EQ(Read("[b]\narea=2 2 1 1\n", "two.txt"), MR_OKAY);
  ASSERT_EQ(m_table.Count(), 2);
  EXPECT_STREQ(m_table.At(1).name, "b");
}

// The table holds 100 entries; the 101st is refused, naming it, and nothing
// is written past the table.
TEST_F(TargetTableTest, HundredAndFirstEntryIsRefused) {
  std::string content;
  // Entries e0 to e99 fill the table, so e100 is the first without room and the remaining 49 are
  // not reached.
  for (int i = 0; i < 150; ++i) content += "[e" + std::to_string(i) + "]\narea=1 1 1 1\n";
  EXPECT_EQ(Read(content), MR_PARAM_OUT_OF_RANGE);
  EXPECT_EQ(m_table.Count(), TargetTable::kMaxEntries);
  // A full table names the entry without brackets, unlike the "[a]" of a header that lacks its
  // area.
  EXPECT_STREQ(m_errors.key, "e100");
  EXPECT_STREQ(m_table.At(99).name, "e99");
  // A further file cannot add either, with or without a header.
  EXPECT_EQ(Read("[more]\narea=1 1 1 1\n", "more.txt"), MR_PARAM_OUT_OF_RANGE);
  EXPECT_STREQ(m_errors.key, "more");
  EXPECT_EQ(Read("area=1 1 1 1\n", "unheaded.txt"), MR_PARAM_OUT_OF_RANGE);
  // There is no header to name here, so the key is that of the line itself.
  EXPECT_STREQ(m_errors.key, "area");
  EXPECT_EQ(m_table.Count(), TargetTable::kMaxEntries);
}

// An area line that does not follow its own "[" line still makes an entry:
// before the first header a nameless one that no lookup finds, after a
// completed entry a second one under the same name, which the first hides.
TEST_F(TargetTableTest, AreaLinesWithoutTheirOwnHeaderStillMakeEntries) {
  ASSERT_EQ(Read("area=1 1 1 1\n[a]\narea=2 2 1 1\narea=3 3 1 1\n"), MR_OKAY);
  ASSERT_EQ(m_table.Count(), 3);
  ExpectEntry(m_table.At(0), "", 1, 1, 2, 2);
  ExpectEntry(m_table.At(1), "a", 2, 2, 3, 3);
  ExpectEntry(m_table.At(2), "a", 3, 3, 4, 4);
  FloatRect rect;
  EXPECT_EQ(m_table.Find("", rect), MR_TARGET_ELEMENT_NOT_FOUND);
  // Two entries are called "a"; a left edge of 2 shows that the earlier one is found.
  ASSERT_EQ(m_table.Find("A", rect), MR_OKAY);
  EXPECT_FLOAT_EQ(rect.left, 2.0f);
  EXPECT_EQ(m_errors.code, MR_OKAY);
}

TEST_F(TargetTableTest, FindIgnoresCaseTakesTheFirstAndAppliesTheOffset) {
  ASSERT_EQ(Read("[Patch]\narea=2 3 1 1\n[patch]\narea=5 5 1 1\n"), MR_OKAY);
  FloatRect rect;
  ASSERT_EQ(m_table.Find("PATCH", rect), MR_OKAY);
  EXPECT_FLOAT_EQ(rect.left, 2.0f);
  EXPECT_FLOAT_EQ(rect.bottom, 4.0f);

  // The offset is added to both edges of each axis, so the size is unchanged: left 2 + 0.1 = 2.1
  // and right 3 + 0.1 = 3.1, top 3 - 0.05 = 2.95 and bottom 4 - 0.05 = 3.95.
  m_table.SetOffset(0.1f, -0.05f);
  ASSERT_EQ(m_table.Find("patch", rect), MR_OKAY);
  EXPECT_FLOAT_EQ(rect.left, 2.1f);
  EXPECT_FLOAT_EQ(rect.top, 2.95f);
  EXPECT_FLOAT_EQ(rect.right, 3.1f);
  EXPECT_FLOAT_EQ(rect.bottom, 3.95f);
  // The offset replaces the previous one; it does not add up.
  m_table.SetOffset(0.0f, 0.05f);
  ASSERT_EQ(m_table.Find("patch", rect), MR_OKAY);
  EXPECT_FLOAT_EQ(rect.left, 2.0f);
  // Added to the earlier offset, the result would have been 2.1 and 3.0 instead of 2.0 and 3.05.
  EXPECT_FLOAT_EQ(rect.top, 3.05f);
}

TEST_F(TargetTableTest, FindWithoutMatch) {
  ASSERT_EQ(Read("[patch]\narea=2 3 1 1\n"), MR_OKAY);
  FloatRect rect;
  // The start of a name is not enough, and a null name is answered like an unknown one.
  EXPECT_EQ(m_table.Find("patc", rect), MR_TARGET_ELEMENT_NOT_FOUND);
  EXPECT_EQ(m_table.Find("", rect), MR_TARGET_ELEMENT_NOT_FOUND);
  EXPECT_EQ(m_table.Find(nullptr, rect), MR_TARGET_ELEMENT_NOT_FOUND);
}

}  // namespace

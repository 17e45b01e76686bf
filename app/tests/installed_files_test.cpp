/*
 * Checks the report made from the installed-file list and the model name read from the list's
 * first line. The tests write a list into a temporary installation folder, put files of known size
 * into the test's own Windows and system folders, and compare the whole report with lines built
 * here. A list holds the model, a count, then four lines for an entry: folder keyword, file name,
 * expected size and one line the report ignores.
 */
#include "app/installed_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/tests/installation_fixture.h"

namespace {

class InstalledFiles : public InstallationFixture {
 protected:
  void WriteList(const std::string& text) { m_install.Write("util/file.lst", text); }

  // The report as written, CR LF line ends included.
  std::string Report() {
    WriteInstalledFileReport(InstalledFileListPath(), "C:\\filerpt.txt");
    return m_install.Read("filerpt.txt");
  }

  // The path is padded to 50 columns, the state right-aligned in 10 and the verdict in 16, so
  // "Found" follows five blanks. A path longer than 50 pushes the rest along.
  static std::string Found(const std::string& path, bool correct) {
    char line[256];
    std::snprintf(line, sizeof line, "%-50s%10s%16s\r\n", path.c_str(), "Found",
                  correct ? "Correct Size" : "Incorrect Size");
    return line;
  }
  static std::string Missing(const std::string& path) {
    char line[256];
    std::snprintf(line, sizeof line, "%-50s%10s\r\n", path.c_str(), "Not Found");
    return line;
  }
};

TEST_F(InstalledFiles, ReportsEachEntryFoundWithItsSizeOrMissing) {
  m_windows.Write("zqscan32.dll", "12345");
  m_system.Write("zqscnmgr.dll", "123");
  // The first file has the 5 bytes listed; the second has 3 where 4 are listed; the third does not
  // exist, and the blanks and tab around its keyword and name must be trimmed.
  WriteList(
      "ZQ314, ZQ ColorDesk 314 Pro\n3\n"
      "Win\nzqscan32.dll\n5\nunused\n"
      "System\nzqscnmgr.dll\n4\nunused\n"
      "  Win\t\n  gone.dll  \n7\n\n");
  EXPECT_EQ(Report(), Found(WindowsFolder() + "\\zqscan32.dll", true) +
                          Found(SystemFolder() + "\\zqscnmgr.dll", false) +
                          Missing(WindowsFolder() + "\\gone.dll"));
}

// Only "Win" exactly is the Windows folder.
TEST_F(InstalledFiles, KeywordInAnotherCaseMeansTheSystemFolder) {
  // The sizes differ, 1 byte against 2, so "Correct Size" for 2 proves which file was measured.
  m_windows.Write("a.dll", "1");
  m_system.Write("a.dll", "22");
  WriteList("model\n1\nwin\na.dll\n2\nx\n");
  EXPECT_EQ(Report(), Found(SystemFolder() + "\\a.dll", true));
}

// The expected size is read as atoi reads it.
TEST_F(InstalledFiles, SizesAreReadAsLeadingNumbers) {
  m_system.Write("a.dll", std::string(1234, 'x'));
  // "1234 bytes" reads as 1234 and matches; "abc" reads as 0 and does not.
  WriteList("model\n2\nS\na.dll\n1234 bytes\nx\nS\na.dll\nabc\nx\n");
  EXPECT_EQ(Report(), Found(SystemFolder() + "\\a.dll", true) + Found(SystemFolder() + "\\a.dll", false));
}

TEST_F(InstalledFiles, NoEntriesGiveAnEmptyReport) {
  for (const char* count : {"0", "-3", "", "none"}) {
    WriteList(std::string("model\n") + count + "\nS\na.dll\n1\nx\n");
    EXPECT_EQ(Report(), "") << "count " << count;
  }
}

// A list that promises more entries than it holds ends the report at its end.
TEST_F(InstalledFiles, ShortListEndsTheReport) {
  // The second entry breaks off after its name, so it is not reported at all, not even as missing.
  WriteList("model\n1000000\nS\na.dll\n1\nx\nS\nb.dll");
  EXPECT_EQ(Report(), Missing(SystemFolder() + "\\a.dll"));
}

TEST_F(InstalledFiles, ListsWrittenOnWindowsWork) {
  m_system.Write("a.dll", "1");
  WriteList("model\r\n1\r\nS\r\na.dll\r\n1\r\nx\r\n");
  EXPECT_EQ(Report(), Found(SystemFolder() + "\\a.dll", true));
}

TEST_F(InstalledFiles, NoListNoReport) {
  WriteInstalledFileReport(InstalledFileListPath(), "C:\\filerpt.txt");
  EXPECT_FALSE(std::filesystem::exists(m_install.Path() / "filerpt.txt"));
  std::string model = "untouched";
  EXPECT_FALSE(ReadSupportedModel(InstalledFileListPath(), model));
}

TEST_F(InstalledFiles, AReportThatCannotBeMadeLeavesTheListAlone) {
  WriteList("model\n0\n");
  WriteInstalledFileReport(InstalledFileListPath(), "C:\\no-such-folder\\filerpt.txt");
  EXPECT_EQ(m_install.Read("util/file.lst"), "model\n0\n");
}

TEST_F(InstalledFiles, SupportedModelIsLineOneTrimmed) {
  WriteList(" \tZQ314, ZQ ColorDesk 314 Pro \r\n0\n");
  std::string model;
  ASSERT_TRUE(ReadSupportedModel(InstalledFileListPath(), model));
  EXPECT_EQ(model, "ZQ314, ZQ ColorDesk 314 Pro");
  // An empty list still succeeds, with an empty model; a list that is not there gives false
  // instead.
  WriteList("");
  ASSERT_TRUE(ReadSupportedModel(InstalledFileListPath(), model));
  EXPECT_EQ(model, "");
}

}  // namespace

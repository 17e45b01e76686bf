// The file object: refusing defaults and the disk file on the host.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "imaging/tiff/disk_file.h"
#include "platform/ui_services.h"
#include "testsupport/temp_folder.h"

namespace {

// Calls the base class directly, with arguments a real file could accept, so that each refusal
// comes from the default and not from a bad argument.
TEST(MFileDefaults, EveryOperationRefuses) {
  MFile file;
  char buffer[8] = "x";
  int32_t n = 5;
  bool flag = true;
  int64_t time = 1;
  const char* none[] = {nullptr};
  const int16_t codes[] = {1};
  EXPECT_EQ(file.BrowseOpen(none), MR_LOGIC_ERROR);
  EXPECT_EQ(file.BrowseOpenTypes(1, codes), MR_LOGIC_ERROR);
  EXPECT_EQ(file.BrowseSave(none), MR_LOGIC_ERROR);
  EXPECT_EQ(file.BrowseSaveTypes(1, codes), MR_LOGIC_ERROR);
  EXPECT_EQ(file.GetFilter(), nullptr);
  EXPECT_EQ(file.Open(1), MR_LOGIC_ERROR);
  EXPECT_EQ(file.OpenRead(), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Create(), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Read(buffer, 1, &n), MR_LOGIC_ERROR);
  EXPECT_EQ(file.ReadExact(buffer, 1), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Write(buffer, 1, &n), MR_LOGIC_ERROR);
  EXPECT_EQ(file.WriteExact(buffer, 1), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Close(), MR_LOGIC_ERROR);
  EXPECT_EQ(file.OpenStream("r"), nullptr);
  EXPECT_EQ(file.OpenStreamMode(1), nullptr);
  EXPECT_EQ(file.Reserved16(), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Seek(0, 0, &n), MR_LOGIC_ERROR);
  EXPECT_EQ(file.SeekTo(0, 0), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Reserved19(), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Reserved20(), 0);
  EXPECT_EQ(file.Reserved21(), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Reserved22(), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Delete(), MR_LOGIC_ERROR);
  // The base class neither stores a path nor writes to the buffer, so the "x" from its
  // initialization must still be there.
  file.SetPath("C:\\x");
  file.GetPath(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "x");
  EXPECT_EQ(file.SetReadOnly(true), MR_LOGIC_ERROR);
  EXPECT_EQ(file.IsReadOnly(&flag), MR_LOGIC_ERROR);
  EXPECT_EQ(file.GetSize(&n), MR_LOGIC_ERROR);
  EXPECT_EQ(file.SetModTime(0), MR_LOGIC_ERROR);
  EXPECT_EQ(file.GetModTime(&time), MR_LOGIC_ERROR);
  EXPECT_FALSE(file.Exists());
  EXPECT_FALSE(file.IsTextFile());
  // These are the initial codes, FILEFORMAT_TIFF and FILETYPE_DEFAULT. The setters are the one
  // part of the base class that takes effect.
  EXPECT_EQ(file.GetFormatCode(), 1);
  EXPECT_EQ(file.GetTypeCode(), 7);
  file.SetFormatCode(3);
  file.SetTypeCode(4);
  EXPECT_EQ(file.GetFormatCode(), 3);
  EXPECT_EQ(file.GetTypeCode(), 4);
}

TEST(MFileDefaults, TheCurrentObjectIsForgottenWhenDestroyed) {
  {
    // The inner block ends the object's life while it is still registered; without the check in
    // the destructor, Current would return a dangling pointer.
    MFile file;
    file.SetCurrent();
    EXPECT_EQ(MFile::Current(), &file);
  }
  EXPECT_EQ(MFile::Current(), nullptr);
}

// Each test gets a folder of its own, so files of the same name do not meet.
class DiskFile : public ::testing::Test {
 protected:
  // Prepares a file with exactly these bytes and returns the path by which MDiskFile opens it.
  std::string Make(const std::string& name, const std::string& bytes) {
    return m_folder.Write(name, bytes);
  }
  TempFolder m_folder;
};

TEST_F(DiskFile, CreateEmptiesTheFileAndReadWriteStartsAtZero) {
  MDiskFile file(Make("a.bin", "old contents").c_str());
  ASSERT_EQ(file.Create(), MR_OKAY);
  // The size of 0 shows that the old 12 bytes are gone, and that asking for it works on a closed
  // file.
  int32_t size = -1;
  EXPECT_EQ(file.GetSize(&size), MR_OKAY);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(file.Close(), MR_LOGIC_ERROR) << "Create leaves the file closed";
  ASSERT_EQ(file.Open(MFILE_READ_WRITE), MR_OKAY);
  int32_t position = -1;
  // Moving by 0 from the current position changes nothing and only reports it.
  EXPECT_EQ(file.Seek(MFILE_SEEK_CURRENT, 0, &position), MR_OKAY);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(file.WriteExact("abcdef", 6), MR_OKAY);
  // After the write the position is 6; going back to 2 makes the next three bytes "cde". The
  // fourth byte of the buffer stays 0 and ends the string.
  EXPECT_EQ(file.SeekTo(MFILE_SEEK_BEGIN, 2), MR_OKAY);
  char buffer[4] = {};
  EXPECT_EQ(file.ReadExact(buffer, 3), MR_OKAY);
  EXPECT_EQ(std::string(buffer), "cde");
  EXPECT_EQ(file.Close(), MR_OKAY);
  EXPECT_EQ(m_folder.Read("a.bin"), "abcdef");
}

TEST_F(DiskFile, ReadPastTheEndReportsWhatItGot) {
  MDiskFile file(Make("b.bin", "0123456789").c_str());
  ASSERT_EQ(file.OpenRead(), MR_OKAY);
  int32_t position = 0;
  // The end of a file of 10 bytes is position 10, so this also tells its size.
  EXPECT_EQ(file.Seek(MFILE_SEEK_END, 0, &position), MR_OKAY);
  EXPECT_EQ(position, 10);
  // Four bytes before the end is position 6, so a read of 10 gets only 4 and must report both the
  // count and the error.
  EXPECT_EQ(file.Seek(MFILE_SEEK_END, -4, &position), MR_OKAY);
  char buffer[10];
  int32_t got = -1;
  EXPECT_EQ(file.Read(buffer, 10, &got), MR_FILE_READ_ERROR);
  EXPECT_EQ(got, 4);
  // A position before the start is refused, and so is origin 3, as the known ones are 0 to 2.
  EXPECT_EQ(file.Seek(MFILE_SEEK_BEGIN, -1, &position), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Seek(3, 0, &position), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Read(buffer, -1, &got), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Write("x", 1, &got), MR_DISK_FULL) << "opened for reading only";
  EXPECT_EQ(file.Close(), MR_OKAY);
}

TEST_F(DiskFile, OperationsWithoutHandleOrPathRefuse) {
  // The object has a path, but nothing exists there and no handle is open.
  MDiskFile file((m_folder / "missing.bin").c_str());
  char buffer[4];
  int32_t got = 7;
  // Read and Write answer a missing handle with different codes. The count starts as 7 to show
  // that it is cleared even on failure.
  EXPECT_EQ(file.Read(buffer, 4, &got), MR_FILE_READ_ERROR);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(file.Write(buffer, 4, &got), MR_LOGIC_ERROR);
  EXPECT_EQ(file.SeekTo(MFILE_SEEK_BEGIN, 0), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Close(), MR_LOGIC_ERROR);
  EXPECT_EQ(file.OpenRead(), MR_FILE_NOT_FOUND);
  // Modes run from 0 to 4, so 5 is refused as an argument before the path is tried.
  EXPECT_EQ(file.Open(5), MR_LOGIC_ERROR);
  EXPECT_EQ(file.Open(MFILE_APPEND_TEXT), MR_FILE_NOT_FOUND) << "appending does not create";
  EXPECT_EQ(file.Delete(), MR_FILE_NOT_FOUND);
  EXPECT_EQ(file.SetReadOnly(true), MR_FILE_NOT_FOUND);
  // Both outputs start with values that a missing file must replace, true by false and 5 by 0.
  bool readOnly = true;
  EXPECT_EQ(file.IsReadOnly(&readOnly), MR_LOGIC_ERROR);
  EXPECT_FALSE(readOnly);
  int64_t time = 5;
  EXPECT_EQ(file.GetModTime(&time), MR_LOGIC_ERROR);
  EXPECT_EQ(time, 0);
  // Setting the time of a missing file gives MR_LOGIC_ERROR, whereas deleting it or changing its
  // read-only flag gives MR_FILE_NOT_FOUND.
  EXPECT_EQ(file.SetModTime(1000), MR_LOGIC_ERROR);

  // With an empty path the operations stop at their first check, before the host is asked.
  MDiskFile unnamed;
  EXPECT_EQ(unnamed.Open(MFILE_READ), MR_LOGIC_ERROR);
  EXPECT_EQ(unnamed.Create(), MR_LOGIC_ERROR);
  EXPECT_EQ(unnamed.Delete(), MR_LOGIC_ERROR);
  EXPECT_EQ(unnamed.GetSize(&got), MR_LOGIC_ERROR);
  EXPECT_FALSE(unnamed.Exists());
}

TEST_F(DiskFile, StatusIsCachedUntilTheFileChanges) {
  std::string path = m_folder / "c.bin";
  MDiskFile file(path.c_str());
  // This caches that the file is absent. Create has to drop that answer, or the next Exists would
  // still say no.
  EXPECT_FALSE(file.Exists());
  ASSERT_EQ(file.Create(), MR_OKAY);
  EXPECT_TRUE(file.Exists());
  EXPECT_FALSE(file.IsDirectory());
  // By now a size of 0 is cached. The write and the close must make it stale for GetSize to see 5;
  // the text has no LF, so the text mode adds no bytes.
  ASSERT_EQ(file.Open(MFILE_APPEND_TEXT), MR_OKAY);
  EXPECT_EQ(file.WriteExact("12345", 5), MR_OKAY);
  EXPECT_EQ(file.Close(), MR_OKAY);
  int32_t size = 0;
  EXPECT_EQ(file.GetSize(&size), MR_OKAY);
  EXPECT_EQ(size, 5);

  // Each change of the flag is followed by a query, which fails if SetReadOnly leaves the old
  // status in the cache.
  EXPECT_EQ(file.SetReadOnly(true), MR_OKAY);
  bool readOnly = false;
  EXPECT_EQ(file.IsReadOnly(&readOnly), MR_OKAY);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(file.SetReadOnly(false), MR_OKAY);
  EXPECT_EQ(file.IsReadOnly(&readOnly), MR_OKAY);
  EXPECT_FALSE(readOnly);

  EXPECT_EQ(file.SetModTime(1000000000), MR_OKAY);
  int64_t time = 0;
  EXPECT_EQ(file.GetModTime(&time), MR_OKAY);
  // This holds only where the file system returns times as they were set, so it depends on the
  // machine that runs the test.
  EXPECT_EQ(MDiskFile::TimeCorrection(), 0) << "this host keeps the times it is given";
  EXPECT_EQ(time, 1000000000);

  EXPECT_EQ(file.Delete(), MR_OKAY);
  // The object outlives its file and must notice the deletion.
  EXPECT_FALSE(file.Exists());
  MDiskFile folder(m_folder.HostPath().c_str());
  EXPECT_TRUE(folder.IsDirectory());
}

TEST_F(DiskFile, StreamsOpenInTheirModes) {
  MDiskFile file(Make("s.txt", "hello").c_str());
  // Stream modes use the numbers of Open: 1 is "r" and 4 is "a". The caller closes the stream, as
  // the object does not keep it.
  std::FILE* stream = file.OpenStreamMode(1);
  ASSERT_NE(stream, nullptr);
  char buffer[8] = {};
  EXPECT_EQ(std::fread(buffer, 1, 5, stream), 5u);
  std::fclose(stream);
  EXPECT_EQ(std::string(buffer), "hello");
  EXPECT_EQ(file.OpenStreamMode(0), nullptr) << "\"x\" opens nothing";
  EXPECT_EQ(file.OpenStreamMode(5), nullptr);
  // Appending keeps the five bytes already there and adds to them.
  stream = file.OpenStreamMode(4);
  ASSERT_NE(stream, nullptr);
  std::fputs(" world", stream);
  std::fclose(stream);
  EXPECT_EQ(m_folder.Read("s.txt"), "hello world");
}

// No file is needed here, since the path is only stored and copied. Eight bytes hold the seven
// characters of "C:\diag" and the terminator; the rest is cut off.
TEST_F(DiskFile, GetPathIsCutToTheCallersBuffer) {
  MDiskFile file("C:\\diag\\ScanImg.tif");
  char small[8];
  file.GetPath(small, sizeof small);
  EXPECT_STREQ(small, "C:\\diag");
  char big[64];
  file.GetPath(big, sizeof big);
  EXPECT_STREQ(big, "C:\\diag\\ScanImg.tif");
}

// The contents are a std::string because some cases contain zero bytes, which would end a plain C
// string.
struct TextCase {
  const char* name;
  std::string bytes;
  bool isText;
};

class TextFileTest : public DiskFile, public ::testing::WithParamInterface<TextCase> {};

std::string Lines(int count, const std::string& end) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + end;
  return text;
}

TEST_P(TextFileTest, CountsLinesAgainstBadCharacters) {
  // A new object for each case, as the answer of the text test is cached.
  MDiskFile file(Make("t.bin", GetParam().bytes).c_str());
  EXPECT_EQ(file.IsTextFile(), GetParam().isText);
}

// The test asks for more lines than five times the bad characters. One zero byte is outweighed by
// six lines (6 > 5) but not by five (5 > 5 fails). Bare LFs count one each and lone CRs five, so
// both cases end with no lines at all. The overlong line stops the scan before the first line end,
// leaving 0 against 0. Zero bytes need explicit lengths in the literals: 12 covers "ab", six
// zeros, "cd" and CR LF.
INSTANTIATE_TEST_SUITE_P(
    Files, TextFileTest,
    ::testing::Values(TextCase{"ThirtyCrLfLines", Lines(30, "\r\n"), true},
                      TextCase{"SixZerosInTheFirstLine", std::string("ab\0\0\0\0\0\0cd\r\n", 12) + Lines(30, "\r\n"), false},
                      TextCase{"LineFeedsOnly", Lines(30, "\n"), false},
                      TextCase{"SixLinesOneBadCharacter", std::string("a\0", 2) + Lines(6, "\r\n"), true},
                      TextCase{"FiveLinesOneBadCharacter", std::string("a\0", 2) + Lines(5, "\r\n"), false},
                      TextCase{"LoneCarriageReturns", Lines(30, "\r"), false},
                      TextCase{"OverlongLine", std::string(2000, 'a') + Lines(30, "\r\n"), false},
                      TextCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The test reads a stream of its own: an open handle stays open where it was,
// a closed file stays closed.
TEST_F(DiskFile, TheTextTestLeavesTheFileAsItWas) {
  MDiskFile file(Make("open.txt", Lines(30, "\r\n")).c_str());
  ASSERT_EQ(file.OpenRead(), MR_OKAY);
  // The first three bytes are "lin", so the read after the text test must continue with "e 0". A
  // scan that used the same handle would have moved it.
  char buffer[4] = {};
  ASSERT_EQ(file.ReadExact(buffer, 3), MR_OKAY);
  EXPECT_TRUE(file.IsTextFile());
  ASSERT_EQ(file.ReadExact(buffer, 3), MR_OKAY);
  EXPECT_STREQ(buffer, "e 0");
  EXPECT_EQ(file.Close(), MR_OKAY);

  MDiskFile closed(Make("closed.txt", Lines(30, "\r\n")).c_str());
  EXPECT_TRUE(closed.IsTextFile());
  // Close refuses when no handle is open, which proves that the text test left none behind.
  EXPECT_EQ(closed.Close(), MR_LOGIC_ERROR);
}

// The same text in its two forms: what the caller passes and what the file holds.
struct TextModeCase {
  const char* name;
  std::string inMemory;
  std::string onDisk;
};

class TextModeTest : public DiskFile, public ::testing::WithParamInterface<TextModeCase> {};

// Text modes end lines with CR LF in the file and LF in memory; a CR that
// is not before an LF is kept. Binary modes move the bytes as they are.
TEST_P(TextModeTest, WritesCrLfAndReadsLf) {
  const TextModeCase& c = GetParam();
  // The file is made first, empty, because the append mode does not create one.
  MDiskFile out(Make("mode.txt", "").c_str());
  ASSERT_EQ(out.Open(MFILE_APPEND_TEXT), MR_OKAY);
  int32_t put = -1;
  EXPECT_EQ(out.Write(c.inMemory.data(), static_cast<int32_t>(c.inMemory.size()), &put), MR_OKAY);
  // The count is in characters of the caller, not in bytes of the file: "one\ntwo\n" gives 8
  // although 10 bytes are written.
  EXPECT_EQ(put, static_cast<int32_t>(c.inMemory.size()));
  EXPECT_EQ(out.Close(), MR_OKAY);
  EXPECT_EQ(m_folder.Read("mode.txt"), c.onDisk);

  // Whole, and a character at a time so that a CR ends each piece.
  for (int32_t piece : {static_cast<int32_t>(c.onDisk.size()) + 5, 1}) {
    MDiskFile in((m_folder / "mode.txt").c_str());
    ASSERT_EQ(in.Open(MFILE_READ_TEXT), MR_OKAY);
    std::string read;
    std::vector<char> buffer(static_cast<size_t>(piece));
    int32_t got = 0;
    while (in.Read(buffer.data(), piece, &got) == MR_OKAY) read.append(buffer.data(), static_cast<size_t>(got));
    // The last read is short and returns an error, which ends the loop, but its characters still
    // count and are added here. With the large piece that is the whole text, and the loop body
    // never runs.
    read.append(buffer.data(), static_cast<size_t>(got));
    EXPECT_EQ(read, c.inMemory) << "pieces of " << piece;
    EXPECT_EQ(in.Close(), MR_OKAY);
  }
  MDiskFile binary((m_folder / "mode.txt").c_str());
  ASSERT_EQ(binary.OpenRead(), MR_OKAY);
  // The binary mode must deliver every byte of the file, so the buffer has the size of the form on
  // disk.
  std::string raw(c.onDisk.size(), '\0');
  EXPECT_EQ(binary.ReadExact(raw.data(), static_cast<int32_t>(raw.size())), MR_OKAY);
  EXPECT_EQ(raw, c.onDisk);
  EXPECT_EQ(binary.Close(), MR_OKAY);
}

// Besides ordinary lines the cases cover an LF as the very first character, CRs that belong to no
// line end, one of them last in the file, and a text without a final line end.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextModeTest,
    ::testing::Values(TextModeCase{"Lines", "one\ntwo\n", "one\r\ntwo\r\n"},
                      TextModeCase{"EmptyLines", "\n\n", "\r\n\r\n"},
                      TextModeCase{"LoneCarriageReturns", "a\rb\r", "a\rb\r"},
                      TextModeCase{"NoLineEnd", "last", "last"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file written elsewhere with both line ends reads with LF alone.
TEST_F(DiskFile, TextReadsTakeBothLineEnds) {
  // The three line ends differ: CR LF becomes LF, the bare LF stays, and of CR CR LF only the
  // second CR is dropped. Ten bytes of the file become eight characters.
  MDiskFile file(Make("mixed.txt", "a\r\nb\nc\r\r\nd").c_str());
  ASSERT_EQ(file.Open(MFILE_READ_TEXT), MR_OKAY);
  char buffer[16] = {};
  int32_t got = 0;
  EXPECT_EQ(file.Read(buffer, sizeof buffer, &got), MR_FILE_READ_ERROR) << "fewer than asked";
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)), "a\nb\nc\r\nd");
  EXPECT_EQ(file.Close(), MR_OKAY);
}

TEST_F(DiskFile, AMissingFileIsNoTextFile) {
  MDiskFile file((m_folder / "none.txt").c_str());
  // The stream cannot be opened, and the answer is false, not an error.
  EXPECT_FALSE(file.IsTextFile());
}

// A dialog that answers with a prepared name and remembers what it was shown.
class ChoosingUi : public platform::UiServices {
 public:
  explicit ChoosingUi(std::string answer) : m_answer(std::move(answer)) {}
  // Replaces whatever path the caller proposed and accepts without condition, so what follows
  // depends only on the prepared answer.
  bool BrowseForFile(bool forOpening, const std::string&, const std::string& filter,
                     std::string& path) override {
    opening = forOpening;
    shownFilter = filter;
    path = m_answer;
    return true;
  }
  bool opening = false;
  std::string shownFilter;

 private:
  std::string m_answer;
};

class Browse : public ::testing::Test {
 protected:
  // The tests register objects that live on their own stack; taking them out here keeps the
  // pointer from outliving them.
  void TearDown() override { platform::SetUi(nullptr); }
};

TEST_F(Browse, WithoutADialogTheUserCancels) {
  MDiskFile file;
  const char* entries[] = {"Text files (*.txt) |*.txt|", nullptr};
  // Without a dialog the request fails as if the user had canceled. That result comes only after
  // the filter has been checked, which the next part relies on.
  EXPECT_EQ(file.BrowseOpen(entries), MR_USER_CANCELED);
  EXPECT_EQ(file.BrowseSave(entries), MR_USER_CANCELED);
  // Passes all 43 codes at once: a single malformed table entry would give MR_LOGIC_ERROR in place
  // of the cancel.
  std::vector<int16_t> all;
  for (int16_t code = 0; code <= 42; ++code) all.push_back(code);
  EXPECT_EQ(file.BrowseOpenTypes(static_cast<int16_t>(all.size()), all.data()), MR_USER_CANCELED)
      << "every entry of the table passes the check";
  // The table ends at 42, so this is the first code outside it.
  const int16_t unknown[] = {43};
  EXPECT_EQ(file.BrowseSaveTypes(1, unknown), MR_LOGIC_ERROR);
}

TEST_F(Browse, FilterEntriesOfTheWrongFormAreRefused) {
  MDiskFile file;
  // In order: no closing bar, no bar before the pattern, a closing bar 8 places after the first, a
  // space inside the pattern, no description, text after the closing bar, and a pattern that does
  // not start with "*.".
  for (const char* bad : {"Text files (*.txt) |*.txt", "Text files (*.txt) *.txt|",
                          "Text files (*.txt) |*.text1|", "Text files |* .txt|", "|*.txt|",
                          "Text files (*.txt) |*.txt|x", "Text files (*.txt) |x.txt|"}) {
    // A valid entry comes first, so the refusal shows that the check goes beyond the first one.
    const char* entries[] = {"All files (*.*) |*.*|", bad, nullptr};
    EXPECT_EQ(file.BrowseOpen(entries), MR_LOGIC_ERROR) << bad;
  }
}

TEST_F(Browse, TheChoiceBecomesThePathWithTheFiltersExtension) {
  // The answer has no extension, so the first entry counts as chosen and supplies ".tif".
  ChoosingUi ui("C:\\diag\\scan");
  platform::SetUi(&ui);
  MDiskFile file("C:\\old.tif");
  // A value other than the default, so that the check for 1 below proves that browsing sets the
  // code.
  file.SetFormatCode(5);
  const int16_t types[] = {1, 8};
  EXPECT_EQ(file.BrowseSaveTypes(2, types), MR_OKAY);
  EXPECT_FALSE(ui.opening);
  // The entries follow the order of the codes, and the second bar at the end closes the list.
  EXPECT_EQ(ui.shownFilter, "Tiff files (*.tif) |*.tif|Text files (*.txt) |*.txt||");
  EXPECT_EQ(file.Path(), "C:\\diag\\scan.tif");
  EXPECT_STREQ(file.GetFilter(), "Tiff files (*.tif) |*.tif|");
  EXPECT_EQ(file.GetFormatCode(), 1);
  EXPECT_EQ(file.GetTypeCode(), 7);

  // The extension matches the second entry regardless of case, and the path keeps the spelling the
  // user chose.
  ChoosingUi text("C:\\notes.TXT");
  platform::SetUi(&text);
  EXPECT_EQ(file.BrowseOpenTypes(2, types), MR_OKAY);
  EXPECT_TRUE(text.opening);
  EXPECT_EQ(file.Path(), "C:\\notes.TXT");
  EXPECT_STREQ(file.GetFilter(), "Text files (*.txt) |*.txt|");

  // An empty list is allowed; the prepared answer is still accepted, but no format can be derived
  // from it.
  const char* none[] = {nullptr};
  EXPECT_EQ(file.BrowseOpen(none), MR_OKAY);
  EXPECT_EQ(file.GetFormatCode(), 12) << "no filter entry chosen";
}

TEST_F(Browse, TheDialogShowsTheTableEntryOfEachTypeCode) {
  // The texts are written out again here, so that a changed, moved or missing entry in the table
  // of the code makes this test fail. The position is the type code.
  const char* const kTable[] = {
      "All files (*.*) |*.*|",
      "Tiff files (*.tif) |*.tif|",
      "Tiff files (*.tif) |*.tif|",
      "PICT files (*.pct) |*.pct|",
      "Clipboard files (*.clp) |*.clp|",
      "All files (*.*) |*.*|",
      "MacPaint files (*.mpt) |*.mpt|",
      "EPSF files (*.eps) |*.eps|",
      "Text files (*.txt) |*.txt|",
      "BitMap files (*.bmp) |*.bmp|",
      "PICT files (*.pct) |*.pct|",
      "PICT files (*.pct) |*.pct|",
      "All files (*.*) |*.*|",
      "MSWord files (*.doc) |*.doc|",
      "MSPowerPoint files (*.ppt) |*.ppt|",
      "Rich Text Format files (*.rtf) |*.rtf|",
      "GIFF files (*.gif) |*.gif|",
      "Resourse files (*.rc) |*.rc|",
      "Application files (*.exe) |*.exe|",
      "All files (*.*) |*.*|",
      "All files (*.*) |*.*|",
      "Project files (*.mak) |*.mak|",
      "Photoshop files (*.tif) |*.tif|",
      "PCX files (*.pcx) |*.pcx|",
      "GIFF files (*.gif) |*.gif|",
      "Photocd files (*.pcd) |*.pcd|",
      "JPEG files (*.jpg) |*.jpg|",
      "Apple Script files (*.aps) |*.aps|",
      "Code Warrior Project files (*.cwp) |*.cwp|",
      "Dynamic Linked Library files (*.dll) |*.dll|",
      "Project Make files (*.mak) |*.mak|",
      "Cursor files (*.cur) |*.cur|",
      "Class Wizard files (*.clw) |*.clw|",
      "Icon files (*.ico) |*.ico|",
      "Debug DataBase files (*.pdb) |*.pdb|",
      "Resource files (*.rc) |*.rc|",
      "Mac shared library files (*.sl) |*.sl|",
      "Mac Debug files (*.mmp) |*.mmp|",
      "Mac symbol files (*.mps) |*.mps|",
      "Metrowerks Project files (*.mpr) |*.mpr|",
      "Portable Network Graphics files (*.png) |*.png|",
      "Flash Pix files (*.nif) |*.nif|",
      "All files (*.*) |*.*|",
  };
  ChoosingUi ui("C:\\x.tif");
  // The dialog has to accept and record its filter; a cancel would leave nothing to compare.
  platform::SetUi(&ui);
  MDiskFile file;
  std::vector<int16_t> codes;
  std::string filter;
  // Builds the expected filter in code order while collecting the codes, so one call checks all
  // entries and their positions.
  for (int16_t code = 0; code < 43; ++code) {
    codes.push_back(code);
    filter += kTable[code];
  }
  EXPECT_EQ(file.BrowseOpenTypes(static_cast<int16_t>(codes.size()), codes.data()), MR_OKAY);
  EXPECT_EQ(ui.shownFilter, filter + "|");
}

}  // namespace

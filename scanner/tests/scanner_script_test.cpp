/*
 * Runs script text against a simulated scanner and checks the result, the commands sent, the
 * bitmaps handed back and the files saved. Each script is written to a temporary file and read
 * line by line: a line's first word picks a command through the keyword tables, its other words
 * are the arguments, and a download also consumes the data lines below it. The script's result is
 * that of its last non-blank line, so a test places the line it cares about last, or follows it
 * with Reset to show where reading went on. Saved TIFF files are read back with other programs.
 */
#include "scanner/scanner_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/tiff/tests/tiff_test_support.h"
#include "testsupport/run_command.h"
#include "testsupport/simulated_scanner.h"
#include "testsupport/temp_folder.h"

namespace {

using tiff_test::FindTool;


TEST(KeywordTest, MatchesInAnyCaseUpToANewline) {
  struct Case {
    const char* keyword;
    const char* word;
    bool matches;
  };
  // A newline ends the script's word, but a tab does not. Both words must end together, so neither
  // "Rese" nor "SetType" matches a longer or shorter keyword.
  const Case cases[] = {
      {"ScanToMemory", "scantomemory", true}, {"Reset", "RESET\n", true},
      {"Reset", "Reset\nmore", true},          {"Reset", "Reset\t", false},
      {"Reset", "Rese", false},                {"Set", "SetType", false},
      {"Reset", "", false},                    {"mm", "MM", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeywordMatches(c.keyword, c.word), c.matches) << c.keyword << " / " << c.word;
  }
  // The result is the keyword's position in its table, so reordering a table changes these
  // numbers. An empty word, or one that starts with the newline, finds nothing and gives -1.
  EXPECT_EQ(FindKeyword("scantomemory", kScriptCommands), 6);
  EXPECT_EQ(FindKeyword("set", kScriptCommands), 4);
  EXPECT_EQ(FindKeyword("Recalibrate\n", kScriptCommands), 13);
  EXPECT_EQ(FindKeyword("", kScriptCommands), -1);
  EXPECT_EQ(FindKeyword("\n", kScriptCommands), -1);
  EXPECT_EQ(FindKeyword("SCAN_TONEMAP", kScriptSettingWords), 31);
  EXPECT_EQ(FindKeyword("load_rgb_gains", kScriptTableWords), 8);
}

// Scripts run on a simulated one-view colour scanner with a 4 x 3 RGB window.
class ScriptTest : public testing::Test {
 protected:
  // The model, the values and the window must be in place before CreateScanner, because creating a
  // scanner opens the connection and identifies the model.
  ScriptTest() {
    m_scanner.SetModel(14);
    m_scanner.values[10314] = 0;
    m_scanner.values[10308] = 0;
    Scan(4, 3, 5, 24);
    CreateScanner(m_handle);
  }
  ~ScriptTest() override {
    // Bitmaps handed over by a script belong to the caller. Slots that were never filled are null,
    // which delete accepts.
    for (MBitmap* bitmap : m_bitmaps) delete bitmap;
  }
  void Scan(int pixels, int lines, int dataType, int dataWidth) {
    m_scanner.SetScan(pixels, lines, dataType, dataWidth, 300);
    // Parameter 1025 holds the bytes per line and depends on the window, so SetScan has to come
    // first.
    const size_t size = static_cast<size_t>(m_scanner.Value(1025)) * lines;
    m_scanner.scanData.resize(size);
    for (size_t i = 0; i < size; ++i) m_scanner.scanData[i] = static_cast<uint8_t>(i * 13);
  }
  // Runs the script text; the set commands it sent are in Sent().
  MRESULT Run(const std::string& script) {
    m_scanner.sets.clear();
    const std::string path = m_folder.Write("script.txt", script);
    // The last argument is the number of slots in m_bitmaps and must change together with it.
    return RunScannerScript(m_handle, path.c_str(), m_bitmaps, &m_count, 8);
  }
  const std::vector<std::string>& Sent() const { return m_scanner.sets; }
  // The set commands with this final letter.
  std::vector<std::string> SentEnding(char letter) const {
    std::vector<std::string> found;
    std::copy_if(Sent().begin(), Sent().end(), std::back_inserter(found),
                 [&](const std::string& set) { return set.back() == letter; });
    return found;
  }

  TempFolder m_folder;
  SimulatedScanner m_scanner;
  ScannerHandle m_handle;
  MBitmap* m_bitmaps[8] = {};
  // Starts at -1 so that a count of 0 proves the run wrote it.
  int m_count = -1;
};

TEST_F(ScriptTest, WindowUnits) {
  struct Case {
    const char* line;
    MRESULT result;
    std::vector<std::string> window;
  };
  // Without a unit the numbers are inches; 25.4 mm and 2.54 cm are one inch, hence 300. The words
  // ppi and unit_3 are recognised as units but refused. Four numbers are needed, and a unit does
  // not count as one of them. Text that is no number, and values that are not finite or far too
  // large, become 0.
  const Case cases[] = {
      {"SetScanWindow mm 25.4 0 50.8 25.4\n", MR_OKAY, {"*f300X", "*f0Y", "*f600P", "*f300Q"}},
      {"SetScanWindow 1 1 2 2\n", MR_OKAY, {"*f300X", "*f300Y", "*f600P", "*f600Q"}},
      {"setscanwindow IN 0.999 0 8.5 14", MR_OKAY, {"*f299X", "*f0Y", "*f2550P", "*f4200Q"}},
      {"SetScanWindow cm 2.54 0 5.08 2.54\n", MR_OKAY, {"*f300X", "*f0Y", "*f600P", "*f300Q"}},
      {"SetScanWindow ppi 1 1 1 1\n", MR_NOT_SUPPORTED, {}},
      {"SetScanWindow unit_3 1 1 1 1\n", MR_NOT_SUPPORTED, {}},
      {"SetScanWindow mm 1 2 3\n", MR_NOT_ENOUGH_PARMS, {}},
      {"SetScanWindow\n", MR_NOT_ENOUGH_PARMS, {}},
      {"SetScanWindow 1e30 nan -inf x\n", MR_OKAY, {"*f0X", "*f0Y", "*f0P", "*f0Q"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.line), c.result) << c.line;
    std::vector<std::string> window;
    // Keeps the x, y, width and height commands and passes over whatever else was sent around
    // them.
    std::copy_if(Sent().begin(), Sent().end(), std::back_inserter(window), [](const std::string& set) {
      return set.rfind("*f", 0) == 0 && std::string("XYPQ").find(set.back()) != std::string::npos;
    });
    EXPECT_EQ(window, c.window) << c.line;
  }
}

TEST_F(ScriptTest, TypeResolutionAndSettings) {
  struct Case {
    const char* line;
    MRESULT result;
    std::vector<std::string> sent;
  };
  // Numbers are cut and not rounded: 299.9 gives 299 for both axes, and 1.9 gives 1. BITDEPTH_16
  // asks for 30-bit colour, 10 bits per sample. A type without a depth sends no width. SetLamp,
  // SetScanner, SetViewSizeFactor, Name and Version are accepted but send nothing.
  const Case cases[] = {
      {"SetType gray 8\n", MR_OKAY, {"*a4T", "*a8G"}},
      {"SetType BITMAPTYPE_RGB BITDEPTH_16\n", MR_OKAY, {"*a5T", "*a30G"}},
      {"SetType rgb\n", MR_OKAY, {"*a5T"}},
      {"SetType gray 12\n", MR_OKAY, {"*a0T"}},
      {"SetResolution 299.9\n", MR_OKAY, {"*a299R", "*a299S"}},
      {"SetResolution\n", MR_NOT_ENOUGH_PARMS, {}},
      {"Set SCAN_BRIGHTNESS -5\n", MR_OKAY, {"*a-5L"}},
      {"Set scan_compression 1.9\n", MR_OKAY, {"*a1C"}},
      {"Set SCAN_BOGUS 3\n", MR_LOGIC_ERROR, {}},
      {"Set SCAN_PLAY_TUNE 3\n", MR_LOGIC_ERROR, {}},
      {"Set SCAN_LAMP\n", MR_NOT_ENOUGH_PARMS, {}},
      {"Reset\n", MR_OKAY, {"E"}},
      {"Recalibrate\n", MR_OKAY, {"*u0R"}},
      {"SetLamp on\nSetScanner x\nSetViewSizeFactor 2\nName Top\nVersion 1\n", MR_OKAY, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.line), c.result) << c.line;
    EXPECT_EQ(Sent(), c.sent) << c.line;
  }
}

TEST_F(ScriptTest, SetTypeWithoutPixelTypePrintsAndSendsNothing) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Run("SetType BITDEPTH_8\n"), MR_OKAY);
  // The result is MR_OKAY all the same, so this message is the one sign that the line had no
  // effect.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Scanner Commander Error: BITMAPTYPE_RGB or BITMAPTYPE_GRAY must be specified with "
            "SetPixelType\n");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ScriptTest, TheLastNonBlankLineDecides) {
  struct Case {
    const char* script;
    MRESULT result;
  };
  // An unknown command does not stop the script, and a later good line hides it. A comment counts
  // as a good line; an empty line leaves the result as it was.
  const Case cases[] = {
      {"Reset\nBogus\nReset\n", MR_OKAY},
      {"Reset\nBogus\n\n\n", MR_UNKNOWN_SCANNER_COMMAND},
      {"Bogus\n# a comment\n", MR_OKAY},
      {"Reset\tnow\n", MR_UNKNOWN_SCANNER_COMMAND},  // a tab belongs to the word
      {"SetResolution\t300\n", MR_UNKNOWN_SCANNER_COMMAND},
      {"   \n", MR_UNKNOWN_SCANNER_COMMAND},  // its only word is the newline
      {"  Reset  \n", MR_OKAY},
      {"Reset\r\nBogus\r\n", MR_UNKNOWN_SCANNER_COMMAND},
      {"", MR_OKAY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), c.result) << c.script;
    EXPECT_EQ(m_count, 0);
  }
  // A line past 999 characters is read as several lines.
  EXPECT_EQ(Run("#" + std::string(998, 'x') + "Reset\n"), MR_OKAY);
  EXPECT_EQ(Sent(), std::vector<std::string>{"E"});
}

TEST_F(ScriptTest, MissingScriptOrScanner) {
  // Set to 5 to show that the count is cleared even when the script cannot run.
  m_count = 5;
  EXPECT_EQ(RunScannerScript(m_handle, (m_folder / "none.txt").c_str(), m_bitmaps, &m_count, 8),
            MR_FILE_NOT_FOUND);
  EXPECT_EQ(m_count, 0);
  const std::string path = m_folder.Write("script.txt", "Reset\n");
  ScannerHandle none;
  m_count = 5;
  EXPECT_EQ(RunScannerScript(none, path.c_str(), m_bitmaps, &m_count, 8), MR_LOGIC_ERROR);
  EXPECT_EQ(m_count, 0);
}

TEST_F(ScriptTest, NineScansFillEightSlots) {
  std::string script = "SetType rgb 8\n";
  for (int i = 0; i < 9; ++i) script += "scantomemory\n";
  EXPECT_EQ(Run(script), MR_OKAY);
  EXPECT_EQ(m_count, 8);
  // With the slots full, the ninth line starts no scan and is still no error.
  EXPECT_EQ(m_scanner.scansStarted, 8);
  for (MBitmap* bitmap : m_bitmaps) {
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(bitmap->GetData(), bitmap->GetData() + bitmap->GetDataSize()),
              m_scanner.scanData);
  }
}

TEST_F(ScriptTest, ScanToMemoryWithoutArrayDoesNothing) {
  const std::string path = m_folder.Write("script.txt", "ScanToMemory\n");
  int count = 5;
  // Called directly because Run() passes an array. Without one there is nowhere to put a bitmap,
  // so the scan is not started.
  EXPECT_EQ(RunScannerScript(m_handle, path.c_str(), nullptr, &count, 8), MR_OKAY);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(m_scanner.scansStarted, 0);
}

TEST_F(ScriptTest, FailedScanIsTheLinesResult) {
  // One byte less than the window needs makes the whole scan fail; no partial bitmap is handed
  // over.
  m_scanner.scanData.pop_back();
  EXPECT_EQ(Run("ScanToMemory\n"), MR_SCAN_FAILED);
  EXPECT_EQ(m_count, 0);
  EXPECT_EQ(m_bitmaps[0], nullptr);
}

std::string HexLines(int count, int perLine) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char word[8];
    std::snprintf(word, sizeof word, "%x", (i * 37) & 0xFF);
    text += word;
    // Spaces and tabs alternate, so both are tried as separators: the text starts "0 25\t4a ". A
    // newline ends each full line and the last word.
    text += (i + 1) % perLine == 0 || i + 1 == count ? "\n" : (i % 2 != 0 ? "\t" : " ");
  }
  return text;
}

TEST_F(ScriptTest, DownloadSendsTheTable) {
  // 258 words at 16 to a line make 16 full lines and one of 2. The E sent by Reset shows that
  // reading went on right after the data.
  EXPECT_EQ(Run("DownloadData LOAD_RGB_GAINS 258\n" + HexLines(258, 16) + "Reset\n"), MR_OKAY);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"*a11D", "*a258W", "E"}));
  ASSERT_EQ(m_scanner.lastDownload.size(), 258u);
  for (int i = 0; i < 258; ++i) {
    // char may be signed, so the byte is made unsigned before it is compared.
    EXPECT_EQ(static_cast<uint8_t>(m_scanner.lastDownload[i]), (i * 37) & 0xFF) << i;
  }
  // Words past the count on the last data line are not read; a wide word keeps its low byte.
  EXPECT_EQ(Run("DownloadData LOAD_CAL_PARAMS 3\n1ff 2 3 4 5\nReset\n"), MR_OKAY);
  EXPECT_EQ(m_scanner.lastDownload, std::string("\xff\x02\x03", 3));
}

TEST_F(ScriptTest, DownloadCasesLeftOpen) {
  struct Case {
    std::string script;
    MRESULT result;
    std::vector<std::string> sent;
  };
  // Whether the data lines were consumed shows in the result: had "1 2 3" been left over, it would
  // have run as an unknown command, as the lone "3" after the empty line does. Where Reset
  // follows, the E shows that it was not taken for data.
  const Case cases[] = {
      // A count below the table's size: the data are read, nothing is sent.
      {"DownloadData LOAD_RGB_GAINS 3\n1 2 3\n", MR_LOGIC_ERROR, {}},
      {"DownloadData LOAD_RGB_GAINS 3\n1 2 3\nReset\n", MR_OKAY, {"E"}},
      // No data can belong to a count of 0 or less: the next line runs.
      {"DownloadData LOAD_CAL_PARAMS 0\n", MR_LOGIC_ERROR, {}},
      {"DownloadData LOAD_CAL_PARAMS -3\nReset\n", MR_OKAY, {"E"}},
      // Data that end early, at the end of the file or at an empty line.
      {"DownloadData LOAD_CAL_PARAMS 3\n1 2\n", MR_FILE_READ_ERROR, {}},
      {"DownloadData LOAD_CAL_PARAMS 3\n1 2\n\n3\n", MR_UNKNOWN_SCANNER_COMMAND, {}},
      {"DownloadData LOAD_CAL_PARAMS 1e12\n1 2\n", MR_FILE_READ_ERROR, {}},
      // An unknown table word: the data are read, nothing is sent.
      {"DownloadData LOAD_BOGUS 3\n1 2 3\n", MR_LOGIC_ERROR, {}},
      {"DownloadData LOAD_CAL_PARAMS\n", MR_NOT_ENOUGH_PARMS, {}},
      // A count below 2 reads one word.
      {"DownloadData LOAD_CAL_PARAMS 1\n1 2 3\n", MR_LOGIC_ERROR, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), c.result) << c.script;
    EXPECT_EQ(Sent(), c.sent) << c.script;
  }
}

// Saving through the TIFF writer, checked by programs we did not write.
class ScanToFileTest : public ScriptTest {
 protected:
  void SetUp() override {
    // PillowMissing returns the reason, or an empty string when Pillow can be used. Skipping in
    // SetUp keeps the test body from running.
    if (const std::string why = PillowMissing(m_folder.Path()); !why.empty()) GTEST_SKIP() << why;
  }
  // Pillow's view of the file: mode, size and the first pixels.
  std::string Pillow(const std::string& path, int pixels) {
    // The path is passed as an argument and not pasted into the code, so it needs no Python
    // quoting. Pixels are taken row by row: i % width is the column, i // width the row.
    const std::string code =
        "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "print(im.mode, im.size, [im.getpixel((i % im.size[0], i // im.size[0])) for i in range(" +
        std::to_string(pixels) + ")])";
    CommandResult result =
        RunCommand(std::string(kPython) + " -c " + Quote(code) + " " + Quote(path), m_folder.Path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }
  // Sends these 10-bit samples, most significant byte first.
  void Send10Bit(const std::vector<int>& samples) {
    // Replaces the pattern made by Scan(), so it must be called after it, with as many samples as
    // the window holds.
    m_scanner.scanData.clear();
    for (int v : samples) {
      m_scanner.scanData.push_back(static_cast<uint8_t>(v >> 8));
      m_scanner.scanData.push_back(static_cast<uint8_t>(v & 0xFF));
    }
  }
};

TEST_F(ScanToFileTest, TenBitGreyReadsAsWidenedSamples) {
  Scan(3, 2, 4, 10);
  Send10Bit({0, 1, 2, 511, 1000, 1023});
  const std::string path = m_folder / "grey10.tif";
  ASSERT_EQ(Run("ScanToFile " + path + "\n"), MR_OKAY);
  EXPECT_EQ(m_count, 0);  // a saved scan is not handed over
  // Samples are widened by 6 bits, that is times 64: 511 becomes 32704 and 1023 becomes 65472, not
  // 65535.
  EXPECT_EQ(Pillow(path, 6), "I;16 (3, 2) [0, 64, 128, 32704, 64000, 65472]\n");
}

TEST_F(ScanToFileTest, ThirtyBitColourReadsAsWidenedSamples) {
  Scan(2, 1, 5, 30);
  Send10Bit({1023, 512, 0, 4, 300, 1022});
  const std::string path = m_folder / "rgb30.tif";
  ASSERT_EQ(Run("ScanToFile " + path + "\n"), MR_OKAY);
  // Pillow reads 16-bit colour as 8-bit: the high byte of each widened sample.
  EXPECT_EQ(Pillow(path, 2), "RGB (2, 1) [(255, 128, 0), (1, 75, 255)]\n");
  const std::string tiffinfo = FindTool("tiffinfo");
  // Pillow's 8-bit view cannot show the stored depth, so tiffinfo confirms the 16 bits where it is
  // installed.
  if (!tiffinfo.empty()) {
    CommandResult info = RunCommand(tiffinfo + " " + Quote(path), m_folder.Path());
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Bits/Sample: 16"), std::string::npos) << info.out;
  }
}

// Needs no Pillow: nothing is saved to read back.
TEST_F(ScriptTest, ScanToFileFailuresSaveNothing) {
  EXPECT_EQ(Run("ScanToFile\n"), MR_NOT_ENOUGH_PARMS);
  EXPECT_EQ(Run("ScanToFile " + (m_folder / "no/such/folder/x.tif") + "\n"), MR_FILE_NOT_FOUND);
  m_scanner.scanData.clear();
  EXPECT_EQ(Run("ScanToFile " + (m_folder / "empty.tif") + "\n"), MR_SCAN_FAILED);
  // A failed scan must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(m_folder / "empty.tif"));
  m_scanner.SetModel(10);  // two views do not fit one file
  // The scan data are still empty here, so a logic error instead of MR_SCAN_FAILED shows that the
  // views are checked before any data are needed.
  EXPECT_EQ(Run("ScanToFile " + (m_folder / "two.tif") + "\n"), MR_LOGIC_ERROR);
}

}  // namespace

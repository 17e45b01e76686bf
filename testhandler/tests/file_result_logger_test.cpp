/*
 * Checks the file result logger from the settings it reads to the bytes it leaves on disk, with
 * drives C: and D: mapped to fresh folders. A typical test writes a settings file with a few keys
 * changed, constructs a logger from it and looks at Status(), then goes through OpenTextFile,
 * WriteLine, WriteFinalStatus and Close and compares the host file byte for byte. The fixture
 * hands its error record to the loggers, so a test can see what a failed constructor reported. The
 * parameterised suites derive from the same fixture, so their rows share no files. The last tests
 * pin the order of the virtual operations and call them from a loaded library.
 */
#include "testhandler/file_result_logger.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "drive_fixture.h"
#include "platform/library.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// Must name the file that WriteSettings writes as util/logger.txt below the folder of drive C:.
constexpr const char* kSettingsPath = "C:\\util\\logger.txt";
// A distinctive value, so that a search of the finished report for it cannot match other text by
// chance.
constexpr const char* kPassword = "pw-Secret-7";
// Sets both which lines the settings file gets and which keys the missing-key suite leaves out. A
// key added here also needs a default in WriteSettings: without one, values[key] yields an empty
// string, the file gets "key=", and that counts as missing in all the tests that expect a good
// file.
constexpr const char* kKeys[] = {"database_source_name", "results_dir",      "db_local_path",
                                 "text_local_path",      "database_logon",   "database_password",
                                 "save_to_database",     "save_to_textfile", "save_tiffs",
                                 "save_intermediate"};
constexpr const char* kEquals = "\t=======================================================\r\n";

using Settings = std::map<std::string, std::string>;

class ResultLoggerTest : public DriveFixture {
 protected:
  // Makes the two parent folders but not Diag below them, so a successful OpenTextFile also shows
  // that the logger creates that folder itself.
  void SetUp() override {
    DriveFixture::SetUp();
    ClearErrorInfo(m_errors);
    fs::create_directories(CFolder() / "results");
    fs::create_directories(DFolder() / "local");
  }

  // The settings file with every key, `changes` applied; a key changed to
  // "<omit>" is left out.
  void WriteSettings(const Settings& changes = {}) {
    // The results folder lies on C: and the local one on D:, so the drive on which a report turns
    // up tells which of the two was used.
    Settings values = {{"database_source_name", "ScanDb"}, {"results_dir", "C:\\results"},
                       {"db_local_path", "C:\\db"},        {"text_local_path", "D:\\local"},
                       {"database_logon", "operator"},     {"database_password", kPassword},
                       {"save_to_database", "FALSE"},      {"save_to_textfile", "TRUE"},
                       {"save_tiffs", "ALWAYS"},           {"save_intermediate", "NEVER"}};
    // A misspelt key in `changes` goes unnoticed: it enters the map, but the loop below writes the
    // names in kKeys only.
    for (const auto& [key, value] : changes) values[key] = value;
    std::string text = "[LOGGER_SECTION]\n";
    for (const char* key : kKeys) {
      // An empty value is still written, as "key=", which is a different case from "<omit>", where
      // the whole line is absent.
      if (values[key] != "<omit>") text += std::string(key) + "=" + values[key] + "\n";
    }
    m_c.Write("util/logger.txt", text);
  }

  // The settings must be on disk before the constructor runs, because Status() already holds the
  // outcome of reading them when it returns.
  std::unique_ptr<FileResultLogger> MakeLogger(const Settings& changes = {}) {
    WriteSettings(changes);
    return std::make_unique<FileResultLogger>(kSettingsPath, "dbg", m_errors);
  }

  // Binary mode keeps "\r\n" as it stands on disk. A file that does not exist also reads as "", so
  // a test that expects an empty file has to check separately that it is there.
  static std::string ReadHost(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path ResultsFile() const { return CFolder() / "results" / "Diag" / "L0001405.txt"; }
  fs::path LocalFile() const { return DFolder() / "local" / "Diag" / "L0001405.txt"; }

  ErrorInfo m_errors;
};

TEST_F(ResultLoggerTest, ReadsEverySetting) {
  auto logger = MakeLogger();
  EXPECT_EQ(logger->Status(), MR_OKAY);
  EXPECT_STREQ(logger->DatabaseSourceName(), "ScanDb");
  EXPECT_STREQ(logger->ResultsDir(), "C:\\results");
  EXPECT_STREQ(logger->DbLocalPath(), "C:\\db");
  EXPECT_STREQ(logger->TextLocalPath(), "D:\\local");
  EXPECT_STREQ(logger->DatabaseLogon(), "operator");
  EXPECT_FALSE(logger->SaveToDatabase());
  EXPECT_TRUE(logger->SaveToTextFile());
  EXPECT_EQ(logger->SaveTiffs(), SAVE_ALWAYS);
  EXPECT_EQ(logger->SaveIntermediate(), SAVE_NEVER);
  EXPECT_FALSE(logger->IsTextFileOpen());
}

// The size counts the terminating zero, so kLogonSize - 1 characters remain and the status stays
// good. The 40 characters are cut only while kLogonSize is 40 or less; with a larger field the
// test would still pass but prove nothing.
TEST_F(ResultLoggerTest, LongValuesAreCutToTheirField) {
  std::string logon(40, 'x');
  auto logger = MakeLogger({{"database_logon", logon}});
  EXPECT_EQ(logger->Status(), MR_OKAY);
  EXPECT_EQ(std::string(logger->DatabaseLogon()), logon.substr(0, FileResultLogger::kLogonSize - 1));
}

struct SwitchCase {
  const char* key;
  const char* value;
  int expected;  // the bool or SaveMode read
};

class ResultLoggerSwitches : public ResultLoggerTest,
                             public ::testing::WithParamInterface<SwitchCase> {};

// A word that is not recognised does not fail the settings: the status stays MR_OKAY and the
// switch reads as off, or as SAVE_NEVER.
TEST_P(ResultLoggerSwitches, ExactWordsOnly) {
  const SwitchCase& c = GetParam();
  auto logger = MakeLogger({{c.key, c.value}});
  ASSERT_EQ(logger->Status(), MR_OKAY);
  std::string key = c.key;
  // Bools and save modes are brought to int so that one table column serves both. A key without a
  // branch of its own ends up at SaveIntermediate, so a new switch needs a branch here before it
  // gets rows.
  int read = key == "save_to_database"   ? int{logger->SaveToDatabase()}
             : key == "save_to_textfile" ? int{logger->SaveToTextFile()}
             : key == "save_tiffs"       ? int{logger->SaveTiffs()}
                                         : int{logger->SaveIntermediate()};
  EXPECT_EQ(read, c.expected) << c.key << "=" << c.value;
}

// The row "TRUE " with a trailing blank reads as off, which shows that the blank is kept as part
// of the value and not trimmed.
INSTANTIATE_TEST_SUITE_P(Words, ResultLoggerSwitches,
                         ::testing::Values(SwitchCase{"save_to_textfile", "TRUE", 1},
                                           SwitchCase{"save_to_textfile", "true", 0},
                                           SwitchCase{"save_to_textfile", "True", 0},
                                           SwitchCase{"save_to_textfile", "TRUE ", 0},
                                           SwitchCase{"save_to_database", "TRUE", 1},
                                           SwitchCase{"save_to_database", "YES", 0},
                                           SwitchCase{"save_tiffs", "ALWAYS", SAVE_ALWAYS},
                                           SwitchCase{"save_tiffs", "ON_FAIL", SAVE_ON_FAIL},
                                           SwitchCase{"save_tiffs", "on_fail", SAVE_NEVER},
                                           SwitchCase{"save_tiffs", "always", SAVE_NEVER},
                                           SwitchCase{"save_tiffs", "NEVER", SAVE_NEVER},
                                           SwitchCase{"save_intermediate", "ON_FAIL", SAVE_ON_FAIL},
                                           SwitchCase{"save_intermediate", "On_Fail", SAVE_NEVER}));

class ResultLoggerMissingKey : public ResultLoggerTest,
                               public ::testing::WithParamInterface<const char*> {};

// Every key is required, also those nothing uses.
TEST_P(ResultLoggerMissingKey, FailsWith701NamingTheKey) {
  auto logger = MakeLogger({{GetParam(), "<omit>"}});
  EXPECT_EQ(logger->Status(), MR_PARM_NOT_FOUND);
  EXPECT_EQ(m_errors.code, MR_PARM_NOT_FOUND);
  EXPECT_STREQ(m_errors.key, GetParam());
  EXPECT_STREQ(m_errors.file, kSettingsPath);
}

INSTANTIATE_TEST_SUITE_P(EveryKey, ResultLoggerMissingKey, ::testing::ValuesIn(kKeys));

TEST_F(ResultLoggerTest, KeyWithoutValueCountsAsMissingAndTheLastMissingKeyIsNamed) {
  // Two keys fail in different ways: the logon line is absent, and the other is written as
  // "save_intermediate=". The record names the second, so reading goes on after the first missing
  // key and the later report replaces the earlier.
  auto logger = MakeLogger({{"database_logon", "<omit>"}, {"save_intermediate", ""}});
  EXPECT_EQ(logger->Status(), MR_PARM_NOT_FOUND);
  EXPECT_STREQ(m_errors.key, "save_intermediate");
}

// The status is the settings file's own: a code the caller's record held
// before does not fail a good file, and a failure still reaches the record.
TEST_F(ResultLoggerTest, StatusIsTheSettingsFilesOwn) {
  m_errors.code = MR_REFERENCE_TEST_FAILED;
  // "earlier" is no settings key, so finding it afterwards proves that reading a good file left
  // the record alone.
  SetErrorKey(m_errors, "earlier");
  EXPECT_EQ(MakeLogger()->Status(), MR_OKAY);
  EXPECT_EQ(m_errors.code, MR_REFERENCE_TEST_FAILED);
  EXPECT_STREQ(m_errors.key, "earlier");
  EXPECT_EQ(MakeLogger({{"save_tiffs", "<omit>"}})->Status(), MR_PARM_NOT_FOUND);
  EXPECT_EQ(m_errors.code, MR_PARM_NOT_FOUND);
  EXPECT_STREQ(m_errors.file, kSettingsPath);
  EXPECT_STREQ(m_errors.key, "save_tiffs");
}

TEST_F(ResultLoggerTest, MissingSettingsFileGives104NamingIt) {
  FileResultLogger logger("C:\\util\\absent.txt", "dbg", m_errors);
  EXPECT_EQ(logger.Status(), MR_FILE_NOT_FOUND);
  EXPECT_STREQ(m_errors.file, "C:\\util\\absent.txt");
}

struct MissingArgument {
  const char* path;
  const char* prefix;
};

class ResultLoggerArguments : public ResultLoggerTest,
                              public ::testing::WithParamInterface<MissingArgument> {};

TEST_P(ResultLoggerArguments, LogicErrorAndNothingRead) {
  // The file lacks a key on purpose. Had the logger read it despite the missing prefix, the status
  // would be MR_PARM_NOT_FOUND instead of MR_LOGIC_ERROR.
  WriteSettings({{"save_intermediate", "<omit>"}});
  FileResultLogger logger(GetParam().path, GetParam().prefix, m_errors);
  EXPECT_EQ(logger.Status(), MR_LOGIC_ERROR);
  // Only Status() tells of a missing argument; the caller's record stays as it was. The switch
  // below is TRUE in the file, so reading it as false again shows that no setting was taken over.
  EXPECT_EQ(m_errors.code, MR_OKAY);
  EXPECT_FALSE(logger.SaveToTextFile());
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultLoggerArguments,
                         ::testing::Values(MissingArgument{nullptr, "dbg"},
                                           MissingArgument{"", "dbg"},
                                           MissingArgument{kSettingsPath, nullptr},
                                           MissingArgument{kSettingsPath, ""}));

// Where the run's file lands for states of the two directories.
struct PlaceCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  const char* resultsDir;
  const char* localDir;
  bool blockResults;  // a folder stands where the results file would be
  bool blockLocal;
  MRESULT expected;
  // Also true when both places fail, since the local folder was then the last one tried.
  bool inLocalPath;
};

class ResultLoggerPlacement : public ResultLoggerTest,
                              public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ResultLoggerPlacement, ResultsDirThenLocalPath) {
  const PlaceCase& c = GetParam();
  // A folder under the report's own name makes opening the file fail while its parent Diag exists.
  // This separates a file that cannot be opened from a directory that cannot be made.
  if (c.blockResults) fs::create_directories(ResultsFile());
  if (c.blockLocal) fs::create_directories(LocalFile());
  auto logger = MakeLogger({{"results_dir", c.resultsDir}, {"text_local_path", c.localDir}});
  EXPECT_EQ(logger->OpenTextFile("Diag", "L0001405"), c.expected);
  EXPECT_EQ(logger->TextInLocalPath(), c.inLocalPath);
  EXPECT_EQ(logger->IsTextFileOpen(), c.expected == MR_OKAY);
  if (c.expected != MR_OKAY) {
    // The last attempt is named: the local folder, or the file in it.
    const std::string named = c.expected == MR_NO_DIRECTORY ? "D:\\gone\\local\\Diag"
                                                            : "D:\\local\\Diag\\L0001405.txt";
    EXPECT_EQ(logger->TextFilePath(), named);
    // After a failed open the two writers differ: WriteLine reports the missing file, while
    // WriteFinalStatus returns MR_OKAY though nothing is written. A caller can't learn from the
    // latter that the report was lost.
    EXPECT_EQ(logger->WriteLine("lost"), MR_FILE_NOT_FOUND);
    EXPECT_EQ(logger->WriteFinalStatus(MR_OKAY), MR_OKAY);
    return;
  }
  EXPECT_EQ(logger->WriteLine("line"), MR_OKAY);
  logger->Close();
  EXPECT_EQ(ReadHost(c.inLocalPath ? LocalFile() : ResultsFile()), "line\r\n");
}

// In results_parent_missing, C:\gone does not exist, so the run moves on to D:\local and still
// succeeds. An error comes out only when the second place fails too, and its code is that of the
// second place: MR_NO_DIRECTORY if the folder cannot be made, MR_FILE_OPEN_ERROR if the file
// cannot be opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultLoggerPlacement,
    ::testing::Values(
        PlaceCase{"results", "C:\\results", "D:\\local", false, false, MR_OKAY, false},
        PlaceCase{"results_in_any_case", "c:\\RESULTS", "D:\\local", false, false, MR_OKAY, false},
        PlaceCase{"results_parent_missing", "C:\\gone\\results", "D:\\local", false, false, MR_OKAY,
                  true},
        PlaceCase{"results_file_blocked", "C:\\results", "D:\\local", true, false, MR_OKAY, true},
        PlaceCase{"no_directory", "C:\\gone\\results", "D:\\gone\\local", false, false,
                  MR_NO_DIRECTORY, true},
        PlaceCase{"local_file_blocked", "C:\\gone\\results", "D:\\local", false, true,
                  MR_FILE_OPEN_ERROR, true},
        PlaceCase{"unmapped_drive", "Q:\\results", "D:\\local", false, false, MR_OKAY, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Host paths for both folders: the report lands in <folder>/Diag/<name>.txt,
// not in a folder named with a backslash beside it.
TEST_F(ResultLoggerTest, HostFoldersHoldTheDiagFolder) {
  // The second pass puts its results below a folder that does not exist and so falls back to the
  // local one. The passes write to different files, so the first pass's line cannot show up in the
  // second's comparison.
  for (bool resultsUsable : {true, false}) {
    std::string results = m_c / (resultsUsable ? "results" : "gone/results");
    std::string local = m_d / "local";
    auto logger = MakeLogger({{"results_dir", results}, {"text_local_path", local}});
    ASSERT_EQ(logger->OpenTextFile("Diag", "L0001405"), MR_OKAY);
    EXPECT_EQ(logger->TextInLocalPath(), !resultsUsable);
    EXPECT_EQ(logger->WriteLine("host"), MR_OKAY);
    logger->Close();
    EXPECT_EQ(ReadHost(resultsUsable ? ResultsFile() : LocalFile()), "host\r\n");
#ifndef _WIN32  // there a backslash separates folders
    // Where a backslash is an ordinary character, joining the parts with one would create a single
    // folder literally called "results\Diag".
    EXPECT_FALSE(fs::exists(CFolder() / "results\\Diag"));
    EXPECT_FALSE(fs::exists(DFolder() / "local\\Diag"));
#endif
  }
}

// The status block has a rule line above and below the verdict, and the double spaces in the text
// are part of the expected bytes.
std::string FinalStatus(const char* verdict) {
  return std::string(kEquals) + "\tFINAL TEST STATUS FOR SCANNER  IS:  " + verdict + "\r\n" +
         kEquals;
}

TEST_F(ResultLoggerTest, TwoRunsInOneMinuteAppendToOneFile) {
  auto logger = MakeLogger();
  // Each pass opens the same name again, so the second open must append; truncating would leave
  // only the FAILED block.
  for (MRESULT verdict : {MR_OKAY, MR_FAILED_TEST}) {
    ASSERT_EQ(logger->OpenTextFile("Diag", "L0001405"), MR_OKAY);
    EXPECT_EQ(logger->WriteLine("SCANNER TEST\n"), MR_OKAY);
    EXPECT_EQ(logger->WriteLine("\tX Location: 0.100"), MR_OKAY);
    EXPECT_EQ(logger->WriteFinalStatus(verdict), MR_OKAY);
    logger->Close();
  }
  // "\n" inside a line becomes "\r\n" and WriteLine adds its own line end, so "SCANNER TEST\n"
  // comes out as the text followed by an empty line.
  std::string run = "SCANNER TEST\r\n\r\n\tX Location: 0.100\r\n";
  std::string file = ReadHost(ResultsFile());
  EXPECT_EQ(file, run + FinalStatus("PASSED") + run + FinalStatus("FAILED"));
  // The settings held the password when this report was written, and it must not leak into the
  // text.
  EXPECT_EQ(file.find(kPassword), std::string::npos);
}

class ResultLoggerVerdict : public ResultLoggerTest,
                            public ::testing::WithParamInterface<MRESULT> {};

TEST_P(ResultLoggerVerdict, FinalStatusByteForByte) {
  auto logger = MakeLogger();
  ASSERT_EQ(logger->OpenTextFile("Diag", "L0001405"), MR_OKAY);
  EXPECT_EQ(logger->WriteFinalStatus(GetParam()), MR_OKAY);
  logger->Close();
  EXPECT_EQ(ReadHost(ResultsFile()), FinalStatus(GetParam() == MR_OKAY ? "PASSED" : "FAILED"));
}

// MR_OKAY alone gives PASSED. The -1 stands for a value outside the named codes, which must count
// as a failure too.
INSTANTIATE_TEST_SUITE_P(Results, ResultLoggerVerdict,
                         ::testing::Values(MR_OKAY, MR_FAILED_TEST, MR_REFERENCE_TEST_FAILED, -1));

// With text output off, OpenTextFile still creates the file, and the writers return MR_OKAY while
// dropping their text. Callers therefore need not check the switch before writing.
TEST_F(ResultLoggerTest, LowerCaseTrueLeavesTheFileEmpty) {
  auto logger = MakeLogger({{"save_to_textfile", "true"}});
  ASSERT_EQ(logger->OpenTextFile("Diag", "L0001405"), MR_OKAY);
  EXPECT_EQ(logger->WriteLine("SCANNER TEST\n"), MR_OKAY);
  EXPECT_EQ(logger->WriteFinalStatus(MR_OKAY), MR_OKAY);
  logger->Close();
  ASSERT_TRUE(fs::exists(ResultsFile()));
  EXPECT_EQ(fs::file_size(ResultsFile()), 0u);
}

// WriteLine needs an open file both before the first open and after Close, while WriteFinalStatus
// without one returns MR_OKAY.
TEST_F(ResultLoggerTest, ClosedOrNeverOpenedFileTakesNoLines) {
  auto logger = MakeLogger();
  EXPECT_EQ(logger->WriteLine("early"), MR_FILE_NOT_FOUND);
  EXPECT_EQ(logger->WriteFinalStatus(MR_OKAY), MR_OKAY);
  ASSERT_EQ(logger->OpenTextFile("Diag", "L0001405"), MR_OKAY);
  logger->Close();
  EXPECT_EQ(logger->WriteLine("late"), MR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadHost(ResultsFile()), "");
}

TEST_F(ResultLoggerTest, DestructionClosesAFileLeftOpen) {
  auto logger = MakeLogger();
  ASSERT_EQ(logger->OpenTextFile("Diag", "L0001405"), MR_OKAY);
  logger->WriteLine("kept");
  // Close is left out on purpose: destroying the logger has to flush the line and release the file
  // before it is read back.
  logger.reset();
  EXPECT_EQ(ReadHost(ResultsFile()), "kept\r\n");
}

struct DirectoryCase {
  const char* path;
  MRESULT expected;
};

class ResultLoggerEnsureDirectory : public ResultLoggerTest,
                                    public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(ResultLoggerEnsureDirectory, RestoresTheCurrentDriveAndDirectory) {
  fs::create_directories(CFolder() / "work");
  m_c.Write("afile", "x");
  // Starting in a folder other than the root makes a lost directory visible, and it makes the
  // relative row "new" mean C:\work\new.
  ASSERT_TRUE(platform::ChangeDirectory("C:\\work"));
  auto logger = MakeLogger();
  EXPECT_EQ(logger->EnsureDirectory(GetParam().path), GetParam().expected);
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\work");
  // Must follow the check of the current directory, because the relative row is resolved against
  // it. A plain file such as C:\afile does not count as a directory, so the comparison holds for
  // that row as well.
  EXPECT_EQ(platform::DirectoryExists(GetParam().path), GetParam().expected == MR_OKAY);
}

// One missing level is created, as in D:\local\new. D:\gone\new fails because its parent is
// missing too, and the parent is not created along the way.
INSTANTIATE_TEST_SUITE_P(Cases, ResultLoggerEnsureDirectory,
                         ::testing::Values(DirectoryCase{"D:\\local", MR_OKAY},
                                           DirectoryCase{"C:\\", MR_OKAY},
                                           DirectoryCase{"D:\\local\\new", MR_OKAY},
                                           DirectoryCase{"C:\\work\\new", MR_OKAY},
                                           DirectoryCase{"new", MR_OKAY},
                                           DirectoryCase{"D:\\gone\\new", MR_NO_DIRECTORY},
                                           DirectoryCase{"C:\\afile", MR_NO_DIRECTORY},
                                           DirectoryCase{"Q:\\nowhere", MR_NO_DIRECTORY}));

// The order of the virtual operations is part of the plug-in interface. Under
// the Itanium C++ ABI a pointer to a virtual member holds 1 + the operation's
// offset in the table.
template <typename Member>
ptrdiff_t SlotOf(Member member) {
  // A member pointer is a pair of the function part and an adjustment of the object pointer. On an
  // ABI with another layout the build stops here instead of reading a wrong slot.
  static_assert(sizeof(Member) == 2 * sizeof(ptrdiff_t));
  ptrdiff_t representation[2];
  std::memcpy(representation, &member, sizeof representation);
  // With 8-byte pointers the second operation lies at offset 8 and is held as 9, so (9 - 1) / 8
  // gives slot 1.
  return (representation[0] - 1) / static_cast<ptrdiff_t>(sizeof(void*));
}

// A plug-in that is already built calls by position, so an operation inserted before one of these
// would make it call the wrong function. New ones belong after the existing slots.
TEST(ResultLoggerInterface, VirtualOperationsKeepTheirSlots) {
  EXPECT_EQ(SlotOf(&ResultLogger::ReadSettings), 0);
  EXPECT_EQ(SlotOf(&ResultLogger::WriteLine), 1);
  EXPECT_EQ(SlotOf(&ResultLogger::SaveToTextFile), 2);
}

// A plug-in reaches WriteLine and the text-output switch through the
// logger's virtual operations, without linking anything of the program.
TEST_F(ResultLoggerTest, PluginWritesThroughTheVirtualOperations) {
  platform::LibraryHandle probe = platform::LoadDynamicLibrary(LOGGER_PROBE_PATH);
  ASSERT_NE(probe, nullptr) << platform::LastLibraryError();
  using ProbeWriteLine = MRESULT (*)(ResultLogger*, const char*);
  // The cast checks nothing: ProbeWriteLine must match the signature in the probe's source, and a
  // change to one needs the same change to the other.
  auto write = reinterpret_cast<ProbeWriteLine>(platform::FindSymbol(probe, "ProbeWriteLine"));
  ASSERT_NE(write, nullptr);

  auto logger = MakeLogger();
  ASSERT_EQ(logger->OpenTextFile("Diag", "L0001405"), MR_OKAY);
  EXPECT_EQ(write(logger.get(), "\tfrom the plug-in"), MR_OKAY);
  logger->Close();
  EXPECT_EQ(write(logger.get(), "closed"), MR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadHost(ResultsFile()), "\tfrom the plug-in\r\n");

  auto silent = MakeLogger({{"save_to_textfile", "FALSE"}});
  // This logger has no open file either, yet the code differs from the MR_FILE_NOT_FOUND above, so
  // the switch decided the result and not the closed file.
  EXPECT_EQ(write(silent.get(), "off"), MR_NOT_SUPPORTED);
  // `write` points into the library and must not be called after this.
  platform::FreeDynamicLibrary(probe);
}

}  // namespace

#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ascii.h"
#include "testsupport/environment.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Windows keeps the case a name is given in and finds the file in any case;
// POSIX gives the case the file has.
void ExpectSamePath(const std::string& actual, const std::string& expected) {
  if (kWindows)
    EXPECT_TRUE(platform::EqualsIgnoreCase(actual, expected)) << actual << " vs " << expected;
  else
    EXPECT_EQ(actual, expected);
}

// Runs each test with C: on a temporary installation folder and restores
// the drive table and the current directory afterwards.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedC = platform::DriveFolder('C');
    m_savedDirectory = fs::current_path();
    m_root = fs::canonical(m_folder.Path()).string();
    platform::SetDriveFolder('C', m_root);
    fs::current_path(m_root);
  }
  void TearDown() override {
    fs::current_path(m_savedDirectory);
    platform::SetDriveFolder('C', m_savedC);
  }

  // The host path of `relative` ("a/b") below the installation folder.
  std::string Under(std::string relative) const {
    if (kWindows)
      for (char& c : relative)
        if (c == '/') c = '\\';
    return m_root + (kWindows ? "\\" : "/") + relative;
  }

  TempFolder m_folder;
  std::string m_root;
  std::string m_savedC;
  fs::path m_savedDirectory;
};

TEST_F(PathsTest, ResolvesDrivePathsInAnyCase) {
  m_folder.Write("util/target.txt", "x");
  for (const char* path : {"C:\\Util\\Target.TXT", "c:/UTIL/target.txt", "\\util\\TARGET.txt",
                           "util\\.\\..\\util\\target.txt"}) {
    SCOPED_TRACE(path);
    ExpectSamePath(platform::ResolvePath(path), Under("util/target.txt"));
    EXPECT_TRUE(fs::exists(platform::ResolvePath(path)));
  }
}

// Paths that start with "/" (root-relative on the current drive on Windows)
// and network paths go to the host as they are; every letter but C: is the
// host's drive on Windows, Z: the host root on POSIX.
TEST_F(PathsTest, HostPathsAndOtherDrives) {
  EXPECT_EQ(platform::ResolvePath("/tmp/Host"), "/tmp/Host");
  if (kWindows) {
    EXPECT_EQ(platform::ResolvePath("\\\\server\\share\\x"), "\\\\server\\share\\x");
    if (!fs::exists("Z:\\")) GTEST_SKIP() << "no drive Z: here";
    EXPECT_EQ(platform::DriveFolder('Z'), "Z:\\");
    EXPECT_EQ(platform::ResolvePath("z:/tmp/x"), "Z:\\tmp\\x");
    EXPECT_EQ(platform::ResolvePath("Z:\\..\\tmp"), "Z:\\tmp");
  } else {
    EXPECT_EQ(platform::ResolvePath("\\\\server\\share\\x"), m_root + "/server/share/x")
        << "a root-relative path on the current drive";
    EXPECT_EQ(platform::ResolvePath("Z:\\tmp\\x"), "/tmp/x");
  }
}

// A path typed on the command line names the system's own drive: on Windows
// "C:\\Work" is the real C:, not the installation folder the table calls C:.
TEST_F(PathsTest, TypedPathsWithADriveNameTheSystemsDrive) {
  struct Case {
    const char* typed;
    const char* windows;  // what Windows makes of it; other hosts keep every path
  } const cases[] = {
      {"C:\\Work\\results.txt", "\\\\?\\C:\\Work\\results.txt"},
      {"d:/a/../b", "\\\\?\\D:\\b"},
      {"util\\testy.alf", "util\\testy.alf"},
      {"\\util", "\\util"},
      {"/tmp/x", "/tmp/x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string typed = platform::TypedPath(c.typed);
    EXPECT_TRUE(platform::EqualsIgnoreCase(typed, kWindows ? c.windows : c.typed)) << c.typed << " -> " << typed;
  }
  if (kWindows) {
    const std::string real = platform::TypedPath("C:\\Work");
    EXPECT_EQ(platform::ResolvePath(real), real) << "a host path, past the table's C:";
    EXPECT_EQ(platform::ShownPath(real), "C:\\Work") << "shown without the extended prefix";
    EXPECT_EQ(platform::ShownPath("\\\\?\\UNC\\server\\share\\x"), "\\\\server\\share\\x");
  }
  EXPECT_EQ(platform::ShownPath("/tmp/x"), "/tmp/x");
}

TEST_F(PathsTest, EmptyPathNamesNothing) {
  EXPECT_EQ(platform::ResolvePath(""), "");
  EXPECT_FALSE(platform::DirectoryExists(""));
  EXPECT_FALSE(platform::ChangeDirectory(""));
}

TEST_F(PathsTest, NewNamesKeepTheirCaseBelowExistingFolders) {
  fs::create_directories(m_folder.Path() / "Diag");
  EXPECT_EQ(platform::ResolvePath("C:\\diag\\New\\File.Txt"),
            Under(kWindows ? "diag/New/File.Txt" : "Diag/New/File.Txt"))
      << "Windows finds names in any case itself";
}

TEST_F(PathsTest, ParentFoldersStopAtTheDriveRoot) {
  EXPECT_EQ(platform::ResolvePath("C:\\..\\..\\x"), Under("x"));
}

TEST_F(PathsTest, UnmappedDrive) {
  platform::SetDriveFolder('Q', "");
  EXPECT_EQ(platform::ResolvePath("Q:\\x"), "");
  EXPECT_FALSE(platform::DirectoryExists("Q:\\"));
}

TEST_F(PathsTest, CurrentDirectoryInDriveForm) {
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\");
  EXPECT_EQ(platform::CurrentDrive(), 'C');
  ASSERT_TRUE(platform::CreateDirectory("C:\\Results"));
  ASSERT_TRUE(platform::ChangeDirectory("results"));
  ExpectSamePath(platform::CurrentDirectory(), "C:\\Results");
  ExpectSamePath(platform::ResolvePath("file.txt"), Under("Results/file.txt"));
  ExpectSamePath(platform::ResolvePath("C:file.txt"), Under("Results/file.txt"));
  // Another drive, on a folder of its own.
  ASSERT_TRUE(platform::CreateDirectory("C:\\Other"));
  const std::string savedX = platform::DriveFolder('X');
  platform::SetDriveFolder('X', Under("Other"));
  ASSERT_TRUE(platform::ChangeDirectory("X:\\"));
  EXPECT_EQ(platform::CurrentDirectory(), "X:\\");
  EXPECT_EQ(platform::CurrentDrive(), 'X');
  EXPECT_EQ(platform::ResolvePath("C:file.txt"), Under("file.txt"))
      << "another drive's relative path starts at its root";
  EXPECT_EQ(platform::ResolvePath("\\file.txt"), Under("Other/file.txt")) << "the root of the current drive";
  platform::SetDriveFolder('X', savedX);
}

// With C: below it and its host drive unmapped, the current folder lies on
// no drive: it is given as the host has it, and relative paths still work.
TEST_F(PathsTest, AFolderOnNoDriveAsItIs) {
  fs::create_directories(m_folder.Path() / "inst");
  platform::SetDriveFolder('C', Under("inst"));
  const char hostDrive = kWindows && m_root[0] != 'C' ? m_root[0] : 'Z';
  const std::string saved = platform::DriveFolder(hostDrive);
  platform::SetDriveFolder(hostDrive, "");
  EXPECT_EQ(platform::CurrentDirectory(), m_root);
  ExpectSamePath(platform::ResolvePath("inst\\x.txt"), Under("inst/x.txt"));
  EXPECT_EQ(platform::ResolvePath("C:\\x.txt"), Under("inst/x.txt"));
  platform::SetDriveFolder(hostDrive, saved);
}

// Host paths join with "/", drive and relative paths with "\\", so that
// both name the folder below.
TEST_F(PathsTest, JoinsInTheFormOfTheFolder) {
  EXPECT_EQ(platform::JoinPath("C:\\results", "Diag"), "C:\\results\\Diag");
  EXPECT_EQ(platform::JoinPath("C:\\results\\", "Diag"), "C:\\results\\Diag");
  EXPECT_EQ(platform::JoinPath("results", "Diag"), "results\\Diag");
  EXPECT_EQ(platform::JoinPath("", "Diag"), "\\Diag");
  EXPECT_EQ(platform::JoinPath("/tmp/results", "Diag"), "/tmp/results/Diag");
  EXPECT_EQ(platform::JoinPath("/", "Diag"), "/Diag");
  std::string host = m_folder / "results";
  ASSERT_TRUE(platform::CreateDirectory(host));
  ASSERT_TRUE(platform::CreateDirectory(platform::JoinPath(host, "Diag")));
  EXPECT_TRUE(fs::is_directory(m_folder.Path() / "results" / "Diag"));
  ExpectSamePath(platform::ResolvePath(platform::JoinPath("C:\\RESULTS", "diag")), Under("results/Diag"));
}

TEST_F(PathsTest, CreatesOneLevelOnly) {
  EXPECT_FALSE(platform::CreateDirectory("C:\\a\\b"));
  EXPECT_TRUE(platform::CreateDirectory("C:\\a"));
  EXPECT_TRUE(platform::DirectoryExists("C:\\A"));
  EXPECT_FALSE(platform::CreateDirectory("C:\\a")) << "exists already";
  EXPECT_TRUE(platform::CreateDirectory("C:\\a\\b"));
}

// Names in UTF-8 reach the file system as the same letters, and come back so.
TEST_F(PathsTest, NamesInAnyScript) {
  const std::string name = "\xC3\x89t\xC3\xA9-\xE6\x97\xA5";  // "Été-日"
  ASSERT_TRUE(platform::CreateDirectory("C:\\" + name));
  EXPECT_TRUE(fs::is_directory(m_folder.Path() / fs::path(std::u8string(name.begin(), name.end()))));
  EXPECT_TRUE(platform::DirectoryExists("C:\\" + name));
  ASSERT_TRUE(platform::ChangeDirectory(name));
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\" + name);
}

TEST_F(PathsTest, ExtraDrivesMapToFolders) {
  const std::string savedE = platform::DriveFolder('E');
  platform::SetDriveFolder('e', m_root + "/media/");
  m_folder.Write("media/Setup.exe", "x");
  EXPECT_EQ(platform::DriveFolder('E'), Under("media")) << "host separators, none at the end";
  ExpectSamePath(platform::ResolvePath("E:\\SETUP.EXE"), Under("media/Setup.exe"));
  platform::SetDriveFolder('E', savedE);
}

// CTest starts the suite with SCANVET_DRIVES set (see CMakeLists.txt).
TEST(DriveTable, ReadsTheEnvironment) {
  if (!std::getenv("SCANVET_DRIVES")) GTEST_SKIP() << "run through ctest";
  if (kWindows) {
    EXPECT_EQ(platform::DriveFolder('D'), "E:\\cd") << "lower-case letter, trailing separator";
    EXPECT_EQ(platform::DriveFolder('Y'), "E:\\scanvet-y") << "/ as the separator";
    EXPECT_EQ(platform::DriveFolder('R'), "F:\\") << "a drive alone is its root";
    EXPECT_EQ(platform::ResolvePath("Y:\\x"), "E:\\scanvet-y\\x");
    EXPECT_EQ(platform::DriveFolder('K'), fs::exists("K:\\") ? "K:\\" : "")
        << "an entry without a folder leaves the letter as it was";
  } else {
    EXPECT_EQ(platform::DriveFolder('D'), "/media/cdrom") << "lower-case letter, trailing /";
    EXPECT_EQ(platform::DriveFolder('Y'), "/scanvet-y");
    EXPECT_EQ(platform::DriveFolder('K'), "") << "an entry without a folder maps nothing";
    EXPECT_EQ(platform::DriveFolder('Z'), "/");
    EXPECT_EQ(platform::ResolvePath("Y:\\x"), "/scanvet-y/x");
  }
}

// Windows reports these folders as drive paths; callers append "\\name".
TEST_F(PathsTest, WindowsAndSystemFoldersInDriveForm) {
  fs::create_directories(m_folder.Path() / "Windows" / "System");
  // A host path on POSIX; on Windows the drive form is the host's own.
  testsupport::SetEnvironment("SCANVET_WINDIR", kWindows ? "\\windows" : m_root + "/Windows");
  testsupport::SetEnvironment("SCANVET_SYSDIR", "c:\\windows\\SYSTEM");
  ExpectSamePath(platform::WindowsFolder(), "C:\\Windows");
  ExpectSamePath(platform::SystemFolder(), "C:\\Windows\\System");
  testsupport::SetEnvironment("SCANVET_SYSDIR", "Q:\\system");
  platform::SetDriveFolder('Q', "");
  EXPECT_EQ(platform::SystemFolder(), "") << "unmapped drive";
  testsupport::UnsetEnvironment("SCANVET_WINDIR");
  testsupport::UnsetEnvironment("SCANVET_SYSDIR");
  EXPECT_EQ(platform::ResolvePath(platform::WindowsFolder()), platform::ProgramFolder());
  EXPECT_EQ(platform::ResolvePath(platform::SystemFolder()), platform::JoinPath(platform::ProgramFolder(), "lib"));
  EXPECT_EQ(platform::WindowsFolder()[1], ':');
}

}  // namespace

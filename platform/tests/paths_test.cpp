#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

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

  TempFolder m_folder;
  std::string m_root;
  std::string m_savedC;
  fs::path m_savedDirectory;
};

TEST_F(PathsTest, ResolvesDrivePathsInAnyCase) {
  m_folder.Write("util/target.txt", "x");
  const std::string expected = m_root + "/util/target.txt";
  EXPECT_EQ(platform::ResolvePath("C:\\Util\\Target.TXT"), expected);
  EXPECT_EQ(platform::ResolvePath("c:/UTIL/target.txt"), expected);
  EXPECT_EQ(platform::ResolvePath("\\util\\TARGET.txt"), expected);
  EXPECT_EQ(platform::ResolvePath("util\\.\\..\\util\\target.txt"), expected);
  EXPECT_EQ(platform::ResolvePath("Z:\\tmp\\x"), "/tmp/x");
  EXPECT_EQ(platform::ResolvePath("/tmp/Host"), "/tmp/Host") << "host paths as they are";
}

TEST_F(PathsTest, EmptyPathNamesNothing) {
  EXPECT_EQ(platform::ResolvePath(""), "");
  EXPECT_FALSE(platform::DirectoryExists(""));
  EXPECT_FALSE(platform::ChangeDirectory(""));
}

TEST_F(PathsTest, NewNamesKeepTheirCaseBelowExistingFolders) {
  fs::create_directories(m_root + "/Diag");
  EXPECT_EQ(platform::ResolvePath("C:\\diag\\New\\File.Txt"), m_root + "/Diag/New/File.Txt");
}

TEST_F(PathsTest, ParentFoldersStopAtTheDriveRoot) {
  EXPECT_EQ(platform::ResolvePath("C:\\..\\..\\x"), m_root + "/x");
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
  EXPECT_EQ(platform::CurrentDirectory(), "C:\\Results");
  EXPECT_EQ(platform::ResolvePath("file.txt"), m_root + "/Results/file.txt");
  EXPECT_EQ(platform::ResolvePath("C:file.txt"), m_root + "/Results/file.txt");
  ASSERT_TRUE(platform::ChangeDirectory("Z:\\tmp"));
  EXPECT_EQ(platform::CurrentDirectory(), "Z:\\tmp");
  EXPECT_EQ(platform::ResolvePath("C:file.txt"), m_root + "/file.txt")
      << "another drive's relative path starts at its root";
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
  std::string host = m_root + "/results";
  ASSERT_TRUE(platform::CreateDirectory(host));
  ASSERT_TRUE(platform::CreateDirectory(platform::JoinPath(host, "Diag")));
  EXPECT_TRUE(fs::is_directory(fs::path(m_root) / "results" / "Diag"));
  EXPECT_EQ(platform::ResolvePath(platform::JoinPath("C:\\RESULTS", "diag")), m_root + "/results/Diag");
}

TEST_F(PathsTest, CreatesOneLevelOnly) {
  EXPECT_FALSE(platform::CreateDirectory("C:\\a\\b"));
  EXPECT_TRUE(platform::CreateDirectory("C:\\a"));
  EXPECT_TRUE(platform::DirectoryExists("C:\\A"));
  EXPECT_FALSE(platform::CreateDirectory("C:\\a")) << "exists already";
  EXPECT_TRUE(platform::CreateDirectory("C:\\a\\b"));
}

TEST_F(PathsTest, ExtraDrivesMapToFolders) {
  platform::SetDriveFolder('e', m_root + "/media/");
  m_folder.Write("media/Setup.exe", "x");
  EXPECT_EQ(platform::DriveFolder('E'), m_root + "/media");
  EXPECT_EQ(platform::ResolvePath("E:\\SETUP.EXE"), m_root + "/media/Setup.exe");
  platform::SetDriveFolder('E', "");
}

// CTest starts the suite with SCANVET_DRIVES set (see CMakeLists.txt).
TEST(DriveTable, ReadsTheEnvironment) {
  if (!std::getenv("SCANVET_DRIVES")) GTEST_SKIP() << "run through ctest";
  EXPECT_EQ(platform::DriveFolder('D'), "/media/cdrom") << "lower-case letter, trailing /";
  EXPECT_EQ(platform::DriveFolder('Y'), "/scanvet-y");
  EXPECT_EQ(platform::DriveFolder('K'), "") << "an entry without a folder maps nothing";
  EXPECT_EQ(platform::DriveFolder('Z'), "/");
  EXPECT_EQ(platform::ResolvePath("Y:\\x"), "/scanvet-y/x");
}

// Windows reports these folders as drive paths; callers append "\\name".
TEST_F(PathsTest, WindowsAndSystemFoldersInDriveForm) {
  fs::create_directories(m_root + "/Windows/System");
  ::setenv("SCANVET_WINDIR", (m_root + "/Windows").c_str(), 1);
  ::setenv("SCANVET_SYSDIR", "c:\\windows\\SYSTEM", 1);
  EXPECT_EQ(platform::WindowsFolder(), "C:\\Windows");
  EXPECT_EQ(platform::SystemFolder(), "C:\\Windows\\System");
  ::setenv("SCANVET_SYSDIR", "Q:\\system", 1);
  platform::SetDriveFolder('Q', "");
  EXPECT_EQ(platform::SystemFolder(), "") << "unmapped drive";
  ::unsetenv("SCANVET_WINDIR");
  ::unsetenv("SCANVET_SYSDIR");
  EXPECT_EQ(platform::ResolvePath(platform::WindowsFolder()), platform::ProgramFolder());
  EXPECT_EQ(platform::ResolvePath(platform::SystemFolder()), platform::ProgramFolder() + "/lib");
  EXPECT_EQ(platform::WindowsFolder()[1], ':');
}

}  // namespace

/*
 * Loads small probe libraries to check where LoadDynamicLibrary looks for a name and how it
 * reports a failure. ProbeAnswer gives 42 in PROBE_LIBRARY and 43 in PROBE_LIBRARY_OTHER, so the
 * number tells which of two files was taken. On Windows the system's own search is checked;
 * elsewhere it is the matching of paths in any case, the step from ".dll" to ".so" and the order
 * of folders. Current directory and environment belong to the whole process, so tests that change
 * them put them back.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "testsupport/environment.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Gives -1 when the symbol is missing, so a wrong library fails the comparison instead of calling
// a null pointer.
int AnswerOf(platform::LibraryHandle library) {
  auto answer = reinterpret_cast<int (*)()>(platform::FindSymbol(library, "ProbeAnswer"));
  return answer ? answer() : -1;
}

TEST(Library, LoadsByPathAndFindsSymbols) {
  platform::LibraryHandle library = platform::LoadDynamicLibrary(PROBE_LIBRARY);
  ASSERT_NE(library, nullptr) << platform::LastLibraryError();
  EXPECT_EQ(AnswerOf(library), 42);
  EXPECT_EQ(platform::FindSymbol(library, "Missing"), nullptr);
  platform::FreeDynamicLibrary(library);
}

#ifdef _WIN32
// A bare name takes Windows' own search, which starts in the program's
// folder; Windows adds ".dll" to a name without a dot.
class LibraryInProgramFolder : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    fs::copy_file(PROBE_LIBRARY, m_placed, fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove(m_placed); }

  const std::string m_placed = platform::ProgramFolder() + "/platform-bare-probe.dll";
};

TEST_P(LibraryInProgramFolder, IsFoundByItsBareName) {
  platform::LibraryHandle library = platform::LoadDynamicLibrary(GetParam());
  ASSERT_NE(library, nullptr) << platform::LastLibraryError();
  EXPECT_EQ(AnswerOf(library), 42);
  // Must come before TearDown, because Windows does not delete a library file that is still
  // loaded.
  platform::FreeDynamicLibrary(library);
}

INSTANTIATE_TEST_SUITE_P(Names, LibraryInProgramFolder,
                         ::testing::Values("platform-bare-probe.dll", "PLATFORM-BARE-PROBE.DLL",
                                           "platform-bare-probe"));

// The system's own name for the error: no ".so" is tried in its place.
TEST(Library, NoSoFallbackOnWindows) {
  TempFolder folder;
  fs::copy_file(PROBE_LIBRARY, folder / "probe.so");
  EXPECT_EQ(platform::LoadDynamicLibrary(folder / "probe.dll"), nullptr);
  EXPECT_EQ(platform::LastLibraryErrorCode(), platform::kLibraryNotFound);
}
#else
// A name with a separator is a path, matched in any case like every path; a
// ".dll" that is not there is tried as ".so", one that is there is taken.
TEST(Library, PathNamesInAnyCaseAndTheSoFallback) {
  TempFolder folder;
  fs::create_directories(folder.Path() / "plugins");
  // Only the ".so" exists here, so "Plugins\PROBE.DLL" loads only if the backslash, the case and
  // the ending are all bridged.
  fs::copy_file(PROBE_LIBRARY, folder / "plugins/probe.so");
  // The two files named "both" answer differently: 43 means the ".dll" was taken, 42 the ".so".
  fs::copy_file(PROBE_LIBRARY_OTHER, folder / "plugins/both.dll");
  fs::copy_file(PROBE_LIBRARY, folder / "plugins/both.so");
  fs::path saved = fs::current_path();
  fs::current_path(folder.Path());
  platform::LibraryHandle probe = platform::LoadDynamicLibrary("Plugins\\PROBE.DLL");
  platform::LibraryHandle both = platform::LoadDynamicLibrary("plugins\\both.dll");
  // Restored before the asserts, which leave the test on failure and would strand the process in
  // the temporary folder.
  fs::current_path(saved);
  ASSERT_NE(probe, nullptr) << platform::LastLibraryError();
  ASSERT_NE(both, nullptr) << platform::LastLibraryError();
  EXPECT_EQ(AnswerOf(probe), 42);
  EXPECT_EQ(AnswerOf(both), 43) << "an existing .dll is not replaced by its .so";
  platform::FreeDynamicLibrary(probe);
  platform::FreeDynamicLibrary(both);
}

// The folders a bare name is searched in, in their order.
enum Folder { kProgram, kSystem, kWindows, kCurrent, kFolderCount };

// Sets up the four search folders: the program's real one, and three below m_temp that are made
// known through SCANVET_SYSDIR, SCANVET_WINDIR and the current directory.
class LibrarySearch : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    m_savedDirectory = fs::current_path();
    m_folders[kProgram] = platform::ProgramFolder();
    m_folders[kSystem] = m_temp / "sys";
    m_folders[kWindows] = m_temp / "win";
    m_folders[kCurrent] = m_temp / "cur";
    // Starts at kSystem because the program's folder already exists.
    for (int i = kSystem; i < kFolderCount; ++i) fs::create_directories(m_folders[i]);
    // The system folder as a host path, the Windows folder as a drive path.
    std::string windows = "Z:" + m_folders[kWindows];
    // For example, "Z:/tmp/a/win" becomes "Z:\tmp\a\win".
    std::replace(windows.begin(), windows.end(), '/', '\\');
    testsupport::SetEnvironment("SCANVET_SYSDIR", m_folders[kSystem]);
    testsupport::SetEnvironment("SCANVET_WINDIR", windows);
    fs::current_path(m_folders[kCurrent]);
  }
  void TearDown() override {
    // m_temp is destroyed only after TearDown, so the process has left the folder by the time it
    // goes.
    fs::current_path(m_savedDirectory);
    testsupport::UnsetEnvironment("SCANVET_SYSDIR");
    testsupport::UnsetEnvironment("SCANVET_WINDIR");
    // These copies lie outside m_temp and would otherwise stay for later runs to find.
    for (const std::string& file : m_placedInProgramFolder) fs::remove(file);
  }

  // Overwriting lets a run succeed even if a broken-off one left its copy in the program's folder.
  void Place(const char* library, int folder, const std::string& name) {
    std::string target = m_folders[folder] + "/" + name;
    fs::copy_file(library, target, fs::copy_options::overwrite_existing);
    if (folder == kProgram) m_placedInProgramFolder.push_back(target);
  }

  TempFolder m_temp;
  std::string m_folders[kFolderCount];
  std::vector<std::string> m_placedInProgramFolder;
  fs::path m_savedDirectory;
};

TEST_P(LibrarySearch, EarlierFolderWins) {
  const int first = GetParam();
  // The number gives each case a library name of its own, so no case can pick up another's copy.
  const std::string name = "platform-search-probe-" + std::to_string(first);
  Place(PROBE_LIBRARY, first, name + ".so");
  // With first = kSystem, 42 lies in the system folder and 43 in the Windows and current ones,
  // while the program's folder stays without a copy. For kCurrent no rival is placed, and the case
  // shows only that the folder is searched.
  for (int later = first + 1; later < kFolderCount; ++later)
    Place(PROBE_LIBRARY_OTHER, later, name + ".so");
  // Just ".so" files were placed, so this also needs the change of ending to work for bare names.
  platform::LibraryHandle library = platform::LoadDynamicLibrary(name + ".dll");
  ASSERT_NE(library, nullptr) << platform::LastLibraryError();
  EXPECT_EQ(AnswerOf(library), 42) << "taken from a later folder";
  platform::FreeDynamicLibrary(library);
}

// Indexed by Folder, so the names must keep the order of the enum.
constexpr const char* kFolderNames[kFolderCount] = {"program", "system", "windows", "current"};

// Names each case after its folder, so a failure reads "EarlierFolderWins/system" and not a bare
// number.
INSTANTIATE_TEST_SUITE_P(Folders, LibrarySearch, ::testing::Range(0, int{kFolderCount}),
                         [](const auto& info) { return std::string(kFolderNames[info.param]); });

TEST(Library, HostSearchComesLast) {
  // This is glibc's math library, which the host's loader finds by name alone.
  platform::LibraryHandle library = platform::LoadDynamicLibrary("libm.so.6");
  EXPECT_NE(library, nullptr) << platform::LastLibraryError();
  platform::FreeDynamicLibrary(library);
}

#endif

TEST(Library, MissingLibrarySaysWhy) {
  EXPECT_EQ(platform::LoadDynamicLibrary("no-such-library.dll"), nullptr);
  EXPECT_NE(platform::LastLibraryError().find("no-such-library.dll"), std::string::npos);
  EXPECT_EQ(platform::LastLibraryErrorCode(), platform::kLibraryNotFound);
  EXPECT_EQ(platform::LoadDynamicLibrary(""), nullptr) << "not the program itself";
}

// A file that is there but is no library is told apart from a missing one.
TEST(Library, UnloadableFileIsNotAMissingOne) {
  TempFolder folder;
  // The file exists, so the failure can only come from its contents, and the code must be
  // kLibraryNotLoadable.
  const std::string path = folder.Write("broken.dll", "not a library");
  EXPECT_EQ(platform::LoadDynamicLibrary(path), nullptr);
  EXPECT_EQ(platform::LastLibraryErrorCode(), platform::kLibraryNotLoadable);
  EXPECT_NE(platform::LastLibraryError().find("broken.dll"), std::string::npos);
}

}  // namespace

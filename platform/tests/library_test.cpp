#include "platform/library.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(Library, LoadsByPathAndFindsSymbols) {
  platform::LibraryHandle library = platform::LoadDynamicLibrary(PROBE_LIBRARY);
  ASSERT_NE(library, nullptr) << platform::LastLibraryError();
  auto answer = reinterpret_cast<int (*)()>(platform::FindSymbol(library, "ProbeAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(platform::FindSymbol(library, "Missing"), nullptr);
  platform::FreeDynamicLibrary(library);
}

TEST(Library, DllNameFallsBackToSoInTheCurrentFolder) {
  TempFolder folder;
  fs::copy_file(PROBE_LIBRARY, folder / "probe.so");
  fs::path saved = fs::current_path();
  fs::current_path(folder.Path());
  platform::LibraryHandle library = platform::LoadDynamicLibrary("probe.dll");
  fs::current_path(saved);
  ASSERT_NE(library, nullptr) << platform::LastLibraryError();
  EXPECT_NE(platform::FindSymbol(library, "ProbeAnswer"), nullptr);
  platform::FreeDynamicLibrary(library);
}

TEST(Library, MissingLibrarySaysWhy) {
  EXPECT_EQ(platform::LoadDynamicLibrary("no-such-library.dll"), nullptr);
  EXPECT_NE(platform::LastLibraryError().find("no-such-library.dll"), std::string::npos);
}

}  // namespace

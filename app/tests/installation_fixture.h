#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "testsupport/environment.h"
#include "testsupport/temp_folder.h"

// The process in a fresh installation folder, which is drive C:, with the
// Windows and system folders of its own; all restored after the test.
class InstallationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedC = platform::DriveFolder('C');
    m_savedFolder = std::filesystem::current_path();
    SetFolder(m_install.Path());
    std::filesystem::create_directories(m_windows.Path());
    testsupport::SetEnvironment("SCANVET_WINDIR", AsHostPath(m_windows));
    testsupport::SetEnvironment("SCANVET_SYSDIR", AsHostPath(m_system));
  }

  void TearDown() override {
    std::filesystem::current_path(m_savedFolder);
    platform::SetDriveFolder('C', m_savedC);
    testsupport::UnsetEnvironment("SCANVET_WINDIR");
    testsupport::UnsetEnvironment("SCANVET_SYSDIR");
  }

  // Makes `folder` the installation folder and drive C:.
  void SetFolder(const std::filesystem::path& folder) {
    const std::filesystem::path canonical = std::filesystem::canonical(folder);
    platform::SetDriveFolder('C', canonical.string());
    std::filesystem::current_path(canonical);
  }

  // A folder as the program takes it from the environment: a host path,
  // without symbolic links.
  static std::string AsHostPath(const TempFolder& folder) {
#ifdef _WIN32
    return folder.HostPath();
#else
    return std::filesystem::canonical(folder.Path()).string();
#endif
  }

  // The Windows and system folders as the report names them.
  static std::string WindowsFolder() { return platform::WindowsFolder(); }
  static std::string SystemFolder() { return platform::SystemFolder(); }

  TempFolder m_install;
  TempFolder m_windows;
  TempFolder m_system;

 private:
  std::string m_savedC;
  std::filesystem::path m_savedFolder;
};

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "testsupport/temp_folder.h"

// Drives C: and D: mapped to two fresh folders, the process in C:\ while a
// test runs; the drive table and the current directory are restored after.
class DriveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedC = platform::DriveFolder('C');
    m_savedD = platform::DriveFolder('D');
    m_savedDirectory = std::filesystem::current_path();
    platform::SetDriveFolder('C', CFolder().string());
    platform::SetDriveFolder('D', DFolder().string());
    std::filesystem::current_path(CFolder());
  }

  void TearDown() override {
    std::filesystem::current_path(m_savedDirectory);
    platform::SetDriveFolder('C', m_savedC);
    platform::SetDriveFolder('D', m_savedD);
  }

  // Host folders of the drives, without symbolic links, as the current
  // directory reports them.
  std::filesystem::path CFolder() const { return std::filesystem::canonical(m_c.Path()); }
  std::filesystem::path DFolder() const { return std::filesystem::canonical(m_d.Path()); }

  TempFolder m_c;
  TempFolder m_d;

 private:
  std::string m_savedC;
  std::string m_savedD;
  std::filesystem::path m_savedDirectory;
};

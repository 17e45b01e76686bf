#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testsupport/run_command.h"
#include "testsupport/temp_folder.h"

// A table-driven test on the package as a user has it: the build installed
// into a fresh folder, and scanvet started there with --batch on the virtual
// scanner. BUILD_DIR and CMAKE_COMMAND come from the build.
template <typename Row>
class InstalledPackageTest : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    m_dist = m_folder.Path() / "dist";
    CommandResult install = RunCommand(
        Quote(CMAKE_COMMAND) + " --install " + Quote(BUILD_DIR) + " --prefix " + Quote(m_dist.string()),
        m_folder.Path());
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  }

  // scanvet --batch `arguments` in the installation folder, on the device
  // profile `profile` (a preset or a profile file).
  CommandResult Scanvet(const std::string& profile, const std::string& arguments) {
    return RunCommand("cd " + Quote(m_dist.string()) + " && ZQSCAN_PROFILE=" + Quote(profile) +
                          " ./scanvet --batch " + arguments,
                      m_folder.Path());
  }

  TempFolder m_folder;
  std::filesystem::path m_dist;
};

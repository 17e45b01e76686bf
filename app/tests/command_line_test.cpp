/*
 * Checks how ParseCommandLine sorts arguments into flags, a folder, a results file, an error text
 * and leftovers, and how WantsTerminal then picks the terminal or the dialog. That choice rests on
 * the parsed line and on display variables of the process environment. The last test therefore
 * clears those variables first and puts them back at its end.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/environment.h"

namespace {

TEST(CommandLine, ReadsEveryOption) {
  const CommandLine line = ParseCommandLine({"--batch", "-C", "/opt/scan", "--ignore-model", "--verbose"});
  EXPECT_TRUE(line.batch);
  EXPECT_TRUE(line.ignoreModel);
  EXPECT_TRUE(line.verbose);
  EXPECT_EQ(line.folder, "/opt/scan");
  EXPECT_TRUE(line.others.empty());
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(ParseCommandLine({"-C/opt/scan"}).folder, "/opt/scan");
}

TEST(CommandLine, FolderMissingOrUnknownOptions) {
  EXPECT_EQ(ParseCommandLine({"-C"}).error, "-C needs a folder");
  EXPECT_EQ(ParseCommandLine({"--report"}).error, "--report needs a results file");
  EXPECT_EQ(ParseCommandLine({"--report", "a.txt"}).report, "a.txt");
  // Unknown options are no error: they are kept in order, value included.
  EXPECT_EQ(ParseCommandLine({"-platform", "xcb"}).others, (std::vector<std::string>{"-platform", "xcb"}));
}

// The dialog needs a display; terminal options ask for the terminal anyway.
TEST(CommandLine, TerminalWithoutADisplayOrWhenAskedFor) {
  // Cleared first, so that the display of the machine running the test cannot decide the outcome.
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::vector<std::string> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back(value ? value : "");
    testsupport::UnsetEnvironment(name);
  }
#ifdef _WIN32
  EXPECT_FALSE(WantsTerminal(ParseCommandLine({}))) << "the desktop is always there";
#else
  EXPECT_TRUE(WantsTerminal(ParseCommandLine({})));
#endif
  // With a display set, only the options decide; -C alone still leaves the dialog.
  testsupport::SetEnvironment("DISPLAY", ":1");
  EXPECT_FALSE(WantsTerminal(ParseCommandLine({})));
  EXPECT_FALSE(WantsTerminal(ParseCommandLine({"-C", "x"})));
  EXPECT_TRUE(WantsTerminal(ParseCommandLine({"--report", "a.txt"})));
  for (const char* option : {"--batch", "--verbose", "--ignore-model", "--help"})
    EXPECT_TRUE(WantsTerminal(ParseCommandLine({option}))) << option;
  for (size_t i = 0; i < saved.size(); ++i) {
    // An empty saved text stands for a variable that was not set.
    if (saved[i].empty()) {
      testsupport::UnsetEnvironment(names[i]);
    } else {
      testsupport::SetEnvironment(names[i], saved[i]);
    }
  }
}

}  // namespace

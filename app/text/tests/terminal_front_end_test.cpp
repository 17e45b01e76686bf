// The terminal front end as the user runs it: the scanvet program on an
// installation folder against the virtual scanner, without a display.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/tests/installation.h"
#include "testsupport/environment.h"
#include "testsupport/run_command.h"

namespace {

struct Outcome {
  int exitCode;
  std::string output;
};

// Where a command line sends what nobody reads, and how it changes folder
// (the command interpreter of Windows needs /d to change drive too).
#ifdef _WIN32
const std::string kNowhere = "NUL";
const std::string kChangeFolder = "cd /d ";
#else
const std::string kNowhere = "/dev/null";
const std::string kChangeFolder = "cd ";
#endif

// The program as a full host path the command interpreter can start.
std::string Program() { return std::filesystem::absolute(SCANVET_PROGRAM).make_preferred().string(); }

// Runs scanvet with `arguments` under the virtual scanner's `profile`,
// feeding `input`; both output streams are taken unless `streams` redirects
// them otherwise. The environment has no display, as in a plain terminal.
Outcome Scanvet(const std::string& arguments, const std::string& profile = "good",
                const std::string& program = Program(), const std::string& input = "",
                const std::string& streams = "2>&1") {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) testsupport::UnsetEnvironment(name);
  testsupport::SetEnvironment("ZQSCAN_PROFILE", profile);
  TempFolder folder;
  const std::string command = program + " " + arguments + " <" + folder.Write("input", input) + " " + streams;
  Outcome outcome{-1, ""};
#ifdef _WIN32
  FILE* pipe = ::_popen(command.c_str(), "r");
#else
  FILE* pipe = ::popen(command.c_str(), "r");
#endif
  if (!pipe) return outcome;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, count);
#ifdef _WIN32
  outcome.exitCode = ::_pclose(pipe);
#else
  const int status = ::pclose(pipe);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return outcome;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class TerminalFrontEnd : public ::testing::Test {
 protected:
  std::string In() const { return "-C " + m_install.Folder().HostPath(); }
  Installation m_install;
};

TEST_F(TerminalFrontEnd, PassingRunShowsFourTicksAndExitsZero) {
  const Outcome run = Scanvet(In() + " --batch");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* line : {"[ok] Scanning completed successfully", "[ok] Test image found",
                           "[ok] MTF test completed successfully", "[ok] COLOR test completed successfully",
                           "[ok] ZQ Scanner Diagnostics Test complete."})
    EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
  EXPECT_FALSE(Contains(run.output, "DPF_")) << "status lines only with --verbose";
  // The run's result file begins with the dialog's header; its report page
  // sits beside it.
  bool header = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_install.Path() / "results")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(entry.path()).replace_extension(".html")));
    EXPECT_EQ(entry.path().filename().string().substr(0, 4), "L000");
    header = ReadText(entry.path()).rfind("SCANNER TEST\r\n\r\n", 0) == 0;
  }
  EXPECT_TRUE(header);
}

// The batch run names its page; --report makes the same page again from the
// record beside the results file, and says so clearly when that is missing.
TEST_F(TerminalFrontEnd, BatchNamesTheReportWhichCanBeMadeAgain) {
  const Outcome run = Scanvet(In() + " --batch", "blurred");
  ASSERT_EQ(run.exitCode, 1) << run.output;
  const size_t at = run.output.find("Run report: ");
  ASSERT_NE(at, std::string::npos) << run.output;
  ASSERT_GT(at, run.output.find("[XX] One or more of the scanner tests have failed.")) << "after the verdict";
  const std::string page = run.output.substr(at + 12, run.output.find('\n', at) - at - 12);
  ASSERT_TRUE(std::filesystem::exists(page)) << page;
  const std::string written = ReadText(page);
  EXPECT_TRUE(Contains(written, "X MTF")) << "measured values on the page";

  std::filesystem::path results = std::filesystem::path(page).replace_extension(".txt");
  std::filesystem::remove(page);
  const Outcome again = Scanvet(In() + " --report " + results.string());
  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.output, "Run report: " + page + "\n");
  EXPECT_EQ(ReadText(page), written);

  std::filesystem::remove(std::filesystem::path(page).replace_extension(".record"));
  const Outcome missing = Scanvet(In() + " --report " + results.string());
  EXPECT_EQ(missing.exitCode, 2) << missing.output;
  EXPECT_TRUE(Contains(missing.output, "cannot read the run's record")) << missing.output;
}

// Not on a terminal that draws, each step's picture is written beside the
// results and its path printed below the step's text.
TEST_F(TerminalFrontEnd, PicturesAreWrittenWhenTheOutputCannotShowThem) {
  const Outcome run = Scanvet(In() + " --batch");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::filesystem::path diag = std::filesystem::canonical(m_install.Path()) / "diag";
  const std::string image =
      "The test image looks like this:\n(the picture: " + (diag / "test_image.png").string() + ")\n";
  const std::string position =
      "Correct position of the test image :\n(the picture: " + (diag / "test_position.png").string() + ")\n";
  EXPECT_TRUE(Contains(run.output, image)) << run.output;
  EXPECT_TRUE(Contains(run.output, position)) << run.output;
  for (const char* name : {"test_image.png", "test_position.png"}) {
    const std::string png = m_install.Folder().Read(std::string("diag/") + name);
    EXPECT_TRUE(png.starts_with("\x89PNG\r\n")) << name;
  }
}

TEST_F(TerminalFrontEnd, VerboseShowsEveryStatusLine) {
  const Outcome run = Scanvet(In() + " --batch --verbose");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "Top_High_Res, SCAN, DPF_RUNNING, MR_OKAY, , ")) << run.output;
  EXPECT_TRUE(Contains(run.output, "color, TEST, DPF_PASSED, MR_OKAY,")) << run.output;
}

TEST_F(TerminalFrontEnd, BlurredScannerFailsTheMtfAndExitsOne) {
  const Outcome run = Scanvet(In() + " --batch", "blurred");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_TRUE(Contains(run.output, "[XX] MTF test failed")) << run.output;
  EXPECT_TRUE(Contains(run.output, "[XX] One or more of the scanner tests have failed.")) << run.output;
}

// A reference test that cannot find the marks stops the run.
TEST_F(TerminalFrontEnd, ShiftedTargetStopsTheRunAndExitsTwo) {
  const Outcome run = Scanvet(In() + " --batch", "shifted");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_TRUE(Contains(run.output, "[XX] The test image is not found !")) << run.output;
  EXPECT_TRUE(Contains(run.output, "[XX] One or more of the scanner tests have failed.")) << run.output;
  EXPECT_FALSE(Contains(run.output, "MTF")) << run.output;
}

// A configuration that cannot be read goes straight to the cross, with
// its cause on the error output.
TEST_F(TerminalFrontEnd, UnreadableConfigurationGoesStraightToTheCrossAndSaysWhy) {
  m_install.Folder().Write("util/testy.alf", "");
  const Outcome run = Scanvet(In() + " --batch");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_FALSE(Contains(run.output, "Scanning")) << run.output;
  EXPECT_TRUE(Contains(run.output, "[XX] One or more of the scanner tests have failed.")) << run.output;
  const Outcome errors = Scanvet(In() + " --batch", "good", Program(), "", "2>&1 >" + kNowhere);
  EXPECT_TRUE(errors.output.starts_with("scanvet: ")) << errors.output;
  EXPECT_TRUE(errors.output.ends_with(")\n")) << "the code last: " << errors.output;
  EXPECT_EQ(std::count(errors.output.begin(), errors.output.end(), '\n'), 1) << errors.output;
}

// The stage line a stop leaves running is explained right below it.
TEST_F(TerminalFrontEnd, LidOpenIsExplainedBelowTheScanningLine) {
  const Outcome run = Scanvet(In() + " --batch", "lid-open");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_TRUE(Contains(run.output,
                       "[..] Scanning...\nscanvet: Please close the lid on the scanner and try again (305)\n\n[XX]"))
      << run.output;
}

// Outside its installation folder nothing is written: the missing
// configuration is named, with the way to run, and the exit code is 4.
TEST_F(TerminalFrontEnd, OutsideTheInstallationFolderNamesTheConfiguration) {
  TempFolder elsewhere;
  const Outcome run = Scanvet("-C " + elsewhere.HostPath() + " --batch");
  EXPECT_EQ(run.exitCode, 4) << run.output;
  const std::string host = (std::filesystem::canonical(elsewhere.Path()) / "util" / "testy.alf").string();
  EXPECT_TRUE(run.output.starts_with("scanvet: Cannot find the test configuration C:\\util\\testy.alf (" + host +
                                     ")"))
      << run.output;
  EXPECT_TRUE(Contains(run.output, "-C DIR")) << run.output;
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path())) << "nothing written";

  // Started in that folder without -C, the same.
  const std::string inThatFolder = kChangeFolder + elsewhere.Path().string() + " && " + Program();
  const Outcome here = Scanvet("--batch", "good", inThatFolder);
  EXPECT_EQ(here.exitCode, 4) << here.output;
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path())) << "nothing written";
}

TEST_F(TerminalFrontEnd, WrongModelEndsWithThreeUnlessIgnored) {
  m_install.Folder().Write("util/file.lst", "ZQ101, ZQ PageScan 101\n0\n");
  const Outcome ended = Scanvet(In() + " --batch");
  EXPECT_EQ(ended.exitCode, 3) << ended.output;
  EXPECT_TRUE(Contains(ended.output, "This program was not designed to work with the scanner model")) << ended.output;
  EXPECT_FALSE(Contains(ended.output, "Scanning")) << ended.output;

  const Outcome ignored = Scanvet(In() + " --batch --ignore-model");
  EXPECT_EQ(ignored.exitCode, 0) << ignored.output;
}

TEST_F(TerminalFrontEnd, MissingResourceLibraryShowsText125WithTheCode) {
  TempFolder alone;
  const std::string program =
      (std::filesystem::canonical(alone.Path()) / std::filesystem::path(SCANVET_PROGRAM).filename()).string();
  std::filesystem::copy_file(SCANVET_PROGRAM, program);
  const Outcome run = Scanvet(In() + " --batch", "good", program);
  EXPECT_EQ(run.exitCode, 4) << run.output;
  EXPECT_EQ(run.output, "Sorry, could not find required library.\n(Please, reinstall scanning software.)(7e)\n");
  // The library is looked at first, wherever the program runs.
  TempFolder elsewhere;
  EXPECT_EQ(Scanvet("-C " + elsewhere.HostPath() + " --batch", "good", program).output, run.output);
}

// Without --batch the user reads each step and presses Enter.
TEST_F(TerminalFrontEnd, InteractiveRunWaitsForEnterAtEachStep) {
  const Outcome run = Scanvet(In(), "good", Program(), "\n\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const size_t first = run.output.find("please locate the 'test image'");
  const size_t continuePrompt = run.output.find("Press Enter to Continue");
  const size_t second = run.output.find("Place the color test image");
  const size_t startPrompt = run.output.find("Press Enter to Start");
  const size_t scanning = run.output.find("Scanning completed successfully");
  EXPECT_LT(first, continuePrompt);
  EXPECT_LT(continuePrompt, second);
  EXPECT_LT(second, startPrompt);
  EXPECT_LT(startPrompt, scanning);
  EXPECT_NE(scanning, std::string::npos) << run.output;
}

TEST_F(TerminalFrontEnd, InteractiveWrongModelAsksAndCanGoOn) {
  m_install.Folder().Write("util/file.lst", "ZQ101, ZQ PageScan 101\n0\n");
  EXPECT_EQ(Scanvet(In(), "good", Program(), "\n").exitCode, 3);
  const Outcome goesOn = Scanvet(In(), "good", Program(), "c\n\n\n");
  EXPECT_EQ(goesOn.exitCode, 0) << goesOn.output;
}

TEST(TerminalCommandLine, UnknownOptionsShowTheUsage) {
  const Outcome run = Scanvet("--frobnicate");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(Contains(run.output, "unknown option --frobnicate")) << run.output;
  EXPECT_TRUE(Contains(run.output, "usage: scanvet")) << run.output;
  EXPECT_EQ(Scanvet("-C /no/such/folder --batch").exitCode, 2);
}

// Asked for, the usage goes to the standard output; after a wrong option,
// to the error output.
TEST(TerminalCommandLine, HelpOnTheStandardOutput) {
  const Outcome help = Scanvet("--help", "good", Program(), "", "2>" + kNowhere);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.output.starts_with("usage: scanvet")) << help.output;
  EXPECT_TRUE(Contains(help.output, "--batch, --ignore-model, --verbose, --report or --help")) << help.output;
  EXPECT_EQ(Scanvet("--frobnicate", "good", Program(), "", "2>" + kNowhere).output, "");
}

}  // namespace

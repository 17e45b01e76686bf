/*
 * Runs the whole start-up against a temporary installation folder and a recording user interface,
 * then compares the outcome, the ordered list of what was shown and the files left behind.
 * Together the cases pin down an order: the configuration file is checked first, then the
 * single-instance claim, and only then are the diag folder and report made and the model compared.
 * The later tests need no folder: they check the model texts and how the resource library reports
 * being absent, damaged or complete.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/resource_library.h"
#include "app/tests/installation_fixture.h"
#include "scanner/scanner_models.h"
#include "testsupport/environment.h"

namespace {

// Records what start-up shows, and answers the wrong-model dialog as told.
class RecordingUi : public StartupUi {
 public:
  void ShowLibraryMissing(const std::string& message) override { shown.push_back("library: " + message); }
  void ShowNotInstallationFolder(const std::string& message) override { shown.push_back("folder: " + message); }
  // The claim is recorded even when it is refused, so a test can tell a refused claim from one
  // never made.
  bool ClaimSingleInstance() override {
    shown.push_back("claim");
    return firstCopy;
  }
  bool WrongModelEndsProgram() override {
    shown.push_back("wrong model");
    return answerOk;
  }
  void RunMainDialog() override { shown.push_back("main"); }

  bool firstCopy = true;
  bool answerOk = true;
  std::vector<std::string> shown;
};

using Shown = std::vector<std::string>;

// Start-up in a fresh installation folder against the virtual scanner, whose
// model ZQSCAN_MODEL sets (the good scanner is model 14).
class Startup : public InstallationFixture {
 protected:
  // The base class goes first, since the file is written into the installation it provides.
  void SetUp() override {
    InstallationFixture::SetUp();
    m_install.Write("util/testy.alf", "");  // what makes the folder an installation
  }

  // The environment belongs to the whole process, so a model set by one test would otherwise reach
  // the next.
  void TearDown() override {
    testsupport::UnsetEnvironment("ZQSCAN_MODEL");
    InstallationFixture::TearDown();
  }

  // Each run gets a fresh, unloaded library, but m_ui is kept: a test that runs twice must clear
  // the shown list before checking it again.
  StartupOutcome Run() {
    ResourceLibrary resources;
    return RunStartup(m_ui, resources);
  }

  RecordingUi m_ui;
};

TEST_F(Startup, MatchingModelGoesStraightToTheMainDialog) {
  // The first line of the list names the expected model, and the 0 below it says that no entries
  // follow.
  m_install.Write("util/file.lst", ModelDisplayText(14) + "\n0\n");
  EXPECT_EQ(Run(), StartupOutcome::MainDialogClosed);
  EXPECT_EQ(m_ui.shown, (Shown{"claim", "main"}));
  EXPECT_TRUE(std::filesystem::is_directory(m_install.Path() / "diag"));
  EXPECT_EQ(m_install.Read("diag/filerpt.txt"), "") << "a list without entries gives an empty report";
}

TEST_F(Startup, WrongModelOkEndsTheProgram) {
  // The list asks for model 13 while the virtual scanner is model 14.
  m_install.Write("util/file.lst", ModelDisplayText(13) + "\n0\n");
  EXPECT_EQ(Run(), StartupOutcome::WrongModel);
  EXPECT_EQ(m_ui.shown, (Shown{"claim", "wrong model"}));
}

TEST_F(Startup, WrongModelEscapeGoesOn) {
  m_install.Write("util/file.lst", ModelDisplayText(13) + "\n0\n");
  m_ui.answerOk = false;
  EXPECT_EQ(Run(), StartupOutcome::MainDialogClosed);
  EXPECT_EQ(m_ui.shown, (Shown{"claim", "wrong model", "main"}));
}

// The model text is compared exactly, case and all.
TEST_F(Startup, ModelTextInAnotherCaseIsAnotherModel) {
  std::string text = ModelDisplayText(14);
  // The display texts start with "ZQ", so this changes one letter's case and nothing else.
  text[1] = 'q';
  m_install.Write("util/file.lst", text + "\n0\n");
  EXPECT_EQ(Run(), StartupOutcome::WrongModel);
}

// Model 0 (an unknown scanner) passes only for the list's "unknown" line.
TEST_F(Startup, UnknownModelIsAcceptedOnlyAsSuch) {
  testsupport::SetEnvironment("ZQSCAN_MODEL", "0");
  // The spelling must stay as it is: it has to equal ModelDisplayText(0) letter for letter.
  m_install.Write("util/file.lst", "Unknown scaner model\n0\n");
  EXPECT_EQ(Run(), StartupOutcome::MainDialogClosed);
  EXPECT_EQ(m_ui.shown, (Shown{"claim", "main"}));

  m_ui.shown.clear();
  m_install.Write("util/file.lst", ModelDisplayText(14) + "\n0\n");
  EXPECT_EQ(Run(), StartupOutcome::WrongModel);
  m_ui.shown.clear();
  // The unknown scanner has a text of its own, so an empty line does not match it.
  m_install.Write("util/file.lst", "\n0\n");
  EXPECT_EQ(Run(), StartupOutcome::WrongModel) << "an empty line names no model";
}

TEST_F(Startup, NoListMeansNoReportAndNoModelCheck) {
  // Nothing has written util/file.lst here. The diag folder is still made, but the report is not.
  EXPECT_EQ(Run(), StartupOutcome::MainDialogClosed);
  EXPECT_EQ(m_ui.shown, (Shown{"claim", "main"}));
  EXPECT_TRUE(std::filesystem::is_directory(m_install.Path() / "diag"));
  EXPECT_FALSE(std::filesystem::exists(m_install.Path() / "diag" / "filerpt.txt"));
}

TEST_F(Startup, ReportIsWrittenAnewAtEveryStart) {
  m_install.Write("diag/filerpt.txt", "old report\n");
  m_install.Write("util/file.lst", ModelDisplayText(14) + "\n1\nS\nnone.dll\n1\nx\n");
  EXPECT_EQ(Run(), StartupOutcome::MainDialogClosed);
  // The two checks belong together: the old text must be gone, and the new report must have
  // content of its own, here the entry whose file does not exist.
  EXPECT_EQ(m_install.Read("diag/filerpt.txt").find("old"), std::string::npos);
  EXPECT_NE(m_install.Read("diag/filerpt.txt").find("Not Found"), std::string::npos);
}

TEST_F(Startup, SecondCopyEndsBeforeAnything) {
  // The list names the wrong model on purpose: if the model were compared before the claim, "wrong
  // model" would be among the things shown.
  m_install.Write("util/file.lst", ModelDisplayText(13) + "\n0\n");
  m_ui.firstCopy = false;
  EXPECT_EQ(Run(), StartupOutcome::AlreadyRunning);
  EXPECT_EQ(m_ui.shown, (Shown{"claim"}));
  EXPECT_FALSE(std::filesystem::exists(m_install.Path() / "diag"));
}

// Started outside its installation folder, start-up names the missing
// configuration by both its paths and says how to run, writing nothing.
TEST_F(Startup, FolderWithoutTheConfigurationIsRefusedBeforeAnythingIsWritten) {
  // The list matches the scanner, so the missing configuration is the only reason left for a
  // refusal.
  m_install.Write("util/file.lst", ModelDisplayText(14) + "\n0\n");
  std::filesystem::remove(m_install.Path() / "util" / "testy.alf");
  EXPECT_EQ(Run(), StartupOutcome::NotInstallationFolder);
  // One entry means that the single-instance claim was not even tried.
  ASSERT_EQ(m_ui.shown.size(), 1u);
  // The message gives the resolved host path, so the expected one is made canonical too; a
  // temporary folder reached through a symbolic link would differ otherwise.
  const std::string host = (std::filesystem::canonical(m_install.Path()) / "util" / "testy.alf").string();
  EXPECT_EQ(m_ui.shown[0], "folder: " + NotInstallationFolderMessage("C:\\util\\testy.alf"));
  EXPECT_NE(m_ui.shown[0].find("C:\\util\\testy.alf (" + host + ")"), std::string::npos) << m_ui.shown[0];
  EXPECT_NE(m_ui.shown[0].find("-C DIR"), std::string::npos) << m_ui.shown[0];
  EXPECT_FALSE(std::filesystem::exists(m_install.Path() / "diag"));

  // A folder of that name is no configuration either.
  std::filesystem::create_directories(m_install.Path() / "util" / "testy.alf");
  m_ui.shown.clear();
  EXPECT_EQ(Run(), StartupOutcome::NotInstallationFolder);
  EXPECT_FALSE(std::filesystem::exists(m_install.Path() / "diag"));
}

TEST(ScannerModels, DisplayTexts) {
  EXPECT_EQ(ModelDisplayText(0), "Unknown scaner model");
  // Valid models run from 0 to 14; a number on either side gives an empty text instead of failing.
  EXPECT_EQ(ModelDisplayText(-1), "");
  EXPECT_EQ(ModelDisplayText(15), "");
  std::vector<std::string> seen;
  for (int model = 1; model <= 14; ++model) {
    const std::string text = ModelDisplayText(model);
    // A product number, a comma and a blank, then the name.
    EXPECT_EQ(text.rfind("ZQ", 0), 0u) << text;
    EXPECT_NE(text.find(", "), std::string::npos) << text;
    // The texts must differ, because start-up tells models apart by comparing them.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << text;
    seen.push_back(text);
  }
}

TEST(ResourceLibrary, MissingLibraryGivesText125AndTheCode) {
  ResourceLibrary resources;
  EXPECT_FALSE(resources.Load("NoSuchResources.dll"));
  // 0x7e is the Windows error for a module that was not found. The message ends with it in
  // hexadecimal, without a prefix.
  EXPECT_EQ(resources.ErrorCode(), 0x7eu);
  EXPECT_EQ(LibraryMissingMessage(resources.ErrorCode()),
            "Sorry, could not find required library.\n(Please, reinstall scanning software.)(7e)");
  // After a failed load the library can still be asked; it answers that it has nothing.
  EXPECT_EQ(resources.String(101), std::nullopt);
  EXPECT_EQ(resources.Dialog(179), nullptr);
  EXPECT_EQ(resources.Image(186), std::nullopt);
}

TEST(ResourceLibrary, LibraryWithoutTheEntriesIsMissing) {
  ResourceLibrary resources;
  EXPECT_FALSE(resources.Load(DAMAGED_RESOURCES_NO_ENTRIES));
  // 0x7f is the Windows error for a procedure that was not found, which keeps this case apart from
  // an absent file.
  EXPECT_EQ(resources.ErrorCode(), 0x7fu);
}

// A library that lacks a text, a layout or a picture names each by its id.
TEST(ResourceLibrary, DamagedLibraryNamesWhatItLacks) {
  ResourceLibrary resources;
  // Loading succeeds although resources are lacking; only MissingResources brings that to light.
  ASSERT_TRUE(resources.Load(DAMAGED_RESOURCES));
  const std::vector<std::string> missing = resources.MissingResources();
  EXPECT_NE(std::find(missing.begin(), missing.end(), "string 107"), missing.end());
  EXPECT_NE(std::find(missing.begin(), missing.end(), "dialog 179"), missing.end());
  EXPECT_NE(std::find(missing.begin(), missing.end(), "picture 186"), missing.end());
  // Text turns a missing string into an empty one, where String would return nullopt.
  EXPECT_EQ(resources.Text(107), "");
  EXPECT_EQ(resources.Text(101), "one text");
  const std::string message = LibraryDamagedMessage({"string 107", "picture 186"});
  EXPECT_NE(message.find("(missing: string 107, picture 186)"), std::string::npos) << message;
}

TEST(ResourceLibrary, RealLibraryHoldsEverything) {
  ResourceLibrary resources;
  ASSERT_TRUE(resources.Load());
  EXPECT_EQ(resources.MissingResources(), std::vector<std::string>{});
  EXPECT_EQ(resources.Text(122), "ZQ Scanner Diagnostics");
}

}  // namespace

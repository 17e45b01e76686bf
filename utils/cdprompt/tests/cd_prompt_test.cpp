/*
 * Checks the disc search against fake drives and a fake prompt that write to one shared log, so a
 * test can compare the exact order of label reads, prompts and setup starts. The prompt can also
 * change the drives, which plays a user who inserts a disc while the box is open. Further tests
 * cover the messages and exit codes of RunProgram, and the label rule on its own.
 */
#include "utils/cdprompt/cd_prompt.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// Drives whose discs a test sets; every call is written to `log`.
class FakeDrives : public cdprompt::CdDrives {
 public:
  std::vector<char> letters;
  std::map<char, std::string> discs;  // drives without an entry are empty
  bool startWorks = true;
  std::vector<std::string> log;

  std::vector<char> Letters() override { return letters; }
  std::optional<std::string> VolumeLabel(char letter) override {
    log.push_back(std::string("label ") + letter);
    // Looked up with find, because operator[] would add an entry and turn an empty drive into one
    // with an empty label.
    const auto disc = discs.find(letter);
    if (disc == discs.end()) return std::nullopt;
    return disc->second;
  }
  bool StartSetup(char letter) override {
    log.push_back(std::string("start ") + letter);
    return startWorks;
  }
};

// Answers each prompt with OK; before the `insertAfter`-th answer the user
// puts the disc into drive `into`.
class FakePrompt : public cdprompt::Prompt {
 public:
  // With the defaults no disc is inserted: `shown` is already 1 at the first comparison, so an
  // `insertAfter` of 0 never matches.
  FakePrompt(FakeDrives& drives, int insertAfter = 0, char into = 0)
      : m_drives(drives), m_insertAfter(insertAfter), m_into(into) {}

  void Show() override {
    m_drives.log.push_back("prompt");
    ++shown;
    // The disc goes in before Show returns, so the next label read of that drive already sees it.
    if (shown == m_insertAfter) m_drives.discs[m_into] = "ZQ Scanning";
    // A search that never ends would hang the test.
    if (shown >= 100) throw std::runtime_error("the search does not end");
  }
  int shown = 0;

 private:
  FakeDrives& m_drives;
  int m_insertAfter;
  char m_into;
};

using Log = std::vector<std::string>;

TEST(CdPromptTest, CdInTheSecondDriveAfterOnePrompt) {
  FakeDrives drives;
  drives.letters = {'D', 'E'};
  drives.discs['E'] = "ZQ Scanning";
  FakePrompt prompt(drives);
  const cdprompt::Outcome outcome = cdprompt::RunCdPrompt(drives, prompt);
  // The disc is in E from the start, but the search prompts after the miss in D and before it
  // reads E.
  EXPECT_EQ(drives.log, (Log{"label D", "prompt", "label E", "start E"}));
  EXPECT_EQ(outcome.drive, 'E');
  EXPECT_TRUE(outcome.started);
}

TEST(CdPromptTest, CdInTheFirstDriveStartsWithoutAPrompt) {
  FakeDrives drives;
  drives.letters = {'D', 'E'};
  drives.discs['D'] = "ZQ Scanner 2";
  drives.discs['E'] = "ZQ Scanning";
  FakePrompt prompt(drives);
  cdprompt::RunCdPrompt(drives, prompt);
  // Both labels match, so the log shows that the search stops at the first hit and does not read E
  // at all.
  EXPECT_EQ(drives.log, (Log{"label D", "start D"}));
}

TEST(CdPromptTest, NoCdRomDriveEndsAtOnceWithoutAMessage) {
  FakeDrives drives;
  FakePrompt prompt(drives);
  const cdprompt::Outcome outcome = cdprompt::RunCdPrompt(drives, prompt);
  // With no letters there is nothing to go round, so neither a label read nor a prompt may appear.
  EXPECT_TRUE(drives.log.empty());
  EXPECT_FALSE(outcome.drive);
}

TEST(CdPromptTest, PromptsRoundAndRoundUntilTheCdIsInserted) {
  FakeDrives drives;
  drives.letters = {'D', 'E'};
  drives.discs['D'] = "zq scanning";  // another disc
  // The third prompt inserts the disc: prompts 1 and 2 follow the first reads of D and E, prompt 3
  // follows the second read of D, and the next read, of E, finds it.
  FakePrompt prompt(drives, 3, 'E');
  const cdprompt::Outcome outcome = cdprompt::RunCdPrompt(drives, prompt);
  EXPECT_EQ(drives.log, (Log{"label D", "prompt", "label E", "prompt", "label D", "prompt", "label E",
                             "start E"}));
  EXPECT_EQ(outcome.drive, 'E');
}

TEST(CdPromptTest, SetupThatFailsToStartEndsTheSearch) {
  FakeDrives drives;
  drives.letters = {'D'};
  drives.discs['D'] = "ZQ Scanning";
  drives.startWorks = false;
  FakePrompt prompt(drives);
  const cdprompt::Outcome outcome = cdprompt::RunCdPrompt(drives, prompt);
  // A failed start is neither retried nor followed by a prompt, and the outcome still names the
  // drive that was tried.
  EXPECT_EQ(drives.log, (Log{"label D", "start D"}));
  EXPECT_EQ(outcome.drive, 'D');
  EXPECT_FALSE(outcome.started);
}

// What the program says and returns, on a terminal or not.
TEST(CdPromptProgramTest, WithoutADriveOnlyATerminalIsTold) {
  for (bool terminal : {true, false}) {
    FakeDrives drives;
    FakePrompt prompt(drives);
    std::ostringstream err;
    // A machine without a drive gives exit code 0 in both rounds; only the message depends on the
    // terminal.
    EXPECT_EQ(cdprompt::RunProgram(drives, prompt, err, terminal), 0);
    EXPECT_EQ(prompt.shown, 0);
    EXPECT_EQ(err.str(), terminal ? "cdprompt: no CD-ROM drive was found, so there is no disc to install from\n" : "")
        << "terminal: " << terminal;
  }
}

TEST(CdPromptProgramTest, ExitCodeSaysWhetherSetupStarted) {
  for (bool startWorks : {true, false}) {
    FakeDrives drives;
    drives.letters = {'D'};
    drives.discs['D'] = "ZQ Scanning";
    drives.startWorks = startWorks;
    FakePrompt prompt(drives);
    std::ostringstream err;
    // Run as on a terminal, so the empty error text below shows that nothing is added even there.
    EXPECT_EQ(cdprompt::RunProgram(drives, prompt, err, true), startWorks ? 0 : 1);
    EXPECT_EQ(err.str(), "");  // the drives name why setup did not start
  }
}

struct LabelCase {
  const char* label;
  bool matches;
};

class LabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelTest, ComparesTheFirstSevenCharactersExactly) {
  EXPECT_EQ(cdprompt::LabelMatches(GetParam().label), GetParam().matches) << GetParam().label;
}

// The shortest match is "ZQ Scan", seven characters with the space. "ZQ Sca" is one short, and a
// leading space shifts the whole label by one, so both fail.
INSTANTIATE_TEST_SUITE_P(Labels, LabelTest,
                         ::testing::Values(LabelCase{"ZQ Scanning", true}, LabelCase{"ZQ Scanner 2", true},
                                           LabelCase{"ZQ Scan", true}, LabelCase{"zq scanning", false},
                                           LabelCase{"ZQ SCANNING", false}, LabelCase{"ZQ Sca", false},
                                           LabelCase{"", false}, LabelCase{" ZQ Scanning", false}));

}  // namespace

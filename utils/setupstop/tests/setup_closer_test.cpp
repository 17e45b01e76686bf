/*
 * Runs the closer on a made-up desktop that writes each action to a log, so comparing the log
 * checks both what was done and in what order. Windows are numbered as they are added, and those
 * numbers appear in the log. Actions change nothing else, so each test sees the effect of exactly
 * one pass. The retry loop is tested apart from this, with callbacks that count their calls.
 */
#include "utils/setupstop/setup_closer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using setupstop::ButtonMessage;
using setupstop::WindowId;

// Windows in Z order (the first on top) and a log of what the closer did.
class FakeDesktop : public setupstop::Desktop {
 public:
  // A parent must be added before its children, since they need its number. Windows without a
  // parent become top-level ones, the first added being on top.
  WindowId Add(std::string className, std::string title, WindowId parent = 0) {
    // Numbering starts at 1 because 0 means no window.
    WindowId id = m_windows.size() + 1;
    m_windows[id] = {std::move(className), std::move(title), parent};
    if (!parent) m_topLevel.push_back(id);
    return id;
  }

  // Returns the topmost match; without a title any title will do.
  WindowId FindTopLevel(std::string_view className, std::optional<std::string_view> title) override {
    for (WindowId id : m_topLevel)
      if (ClassName(id) == className && (!title || Title(id) == *title)) return id;
    return 0;
  }
  std::vector<WindowId> TopLevelWindows() override { return m_topLevel; }
  std::vector<WindowId> Children(WindowId window) override {
    std::vector<WindowId> all;
    // The map runs in order of window number, so children come in the order they were added, each
    // followed at once by the windows inside it, as Desktop asks.
    for (const auto& [id, info] : m_windows) {
      if (info.parent != window) continue;
      all.push_back(id);
      for (WindowId inner : Children(id)) all.push_back(inner);
    }
    return all;
  }
  std::string ClassName(WindowId window) override { return m_windows.at(window).className; }
  std::string Title(WindowId window) override { return m_windows.at(window).title; }
  // The window stays in the list, so another pass would find it again.
  void Close(WindowId window) override { log.push_back("close " + std::to_string(window)); }
  void Send(WindowId window, ButtonMessage message) override {
    // Indexed by the value of ButtonMessage, so the names must keep the order of that enum.
    static const char* names[] = {"down", "dlgcode", "focus", "up"};
    log.push_back(std::string(names[static_cast<int>(message)]) + " " + std::to_string(window));
  }
  void Beep() override { log.push_back("beep"); }

  std::vector<std::string> log;

 private:
  struct Info {
    std::string className;
    std::string title;
    WindowId parent;
  };
  std::map<WindowId, Info> m_windows;
  std::vector<WindowId> m_topLevel;
};

// The log of one pressed button; for window 3 it is "beep", "down 3", "dlgcode 3", "focus 3", "up
// 3".
std::vector<std::string> Press(WindowId button) {
  const std::string id = std::to_string(button);
  return {"beep", "down " + id, "dlgcode " + id, "focus " + id, "up " + id};
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Each window misses by one point: Notepad has the right title and button but the wrong class, and
// the last dialog's title only begins like the one looked for.
TEST(SetupCloser, NothingToDoWithoutSuchWindows) {
  FakeDesktop desktop;
  desktop.Add("Shell_TrayWnd", "");
  WindowId notepad = desktop.Add("Notepad", "Windows 98 Setup");  // right title, other class
  desktop.Add("Button", "E&xit Setup", notepad);
  desktop.Add("#32770", "Windows 98 CD-ROM Setup");
  setupstop::CloseSetupWindows(desktop);
  EXPECT_TRUE(desktop.log.empty());
}

// The exit buttons are windows 3 and 7, so the log holds the press of 3, then that of 7. The
// second one sits inside a group, which shows that the search goes below direct children, and
// "&Next >" is left alone.
TEST(SetupCloser, TwoSetupDialogsArePressedInOneTick) {
  FakeDesktop desktop;
  WindowId first = desktop.Add("#32770", "Windows 98 Setup");
  desktop.Add("Static", "Welcome", first);
  WindowId firstExit = desktop.Add("Button", "E&xit Setup", first);
  desktop.Add("Button", "&Next >", first);
  WindowId second = desktop.Add("#32770", "Windows 98 Setup");
  WindowId group = desktop.Add("Static", "", second);
  WindowId secondExit = desktop.Add("Button", "E&xit Setup", group);  // deeper inside
  setupstop::CloseSetupWindows(desktop);
  EXPECT_EQ(desktop.log, Joined({Press(firstExit), Press(secondExit)}));
}

// The first two dialogs fail on their title, the third on the text of its button.
TEST(SetupCloser, SetupInAnotherLanguageIsLeftAlone) {
  FakeDesktop desktop;
  WindowId german = desktop.Add("#32770", "Windows 98-Setup");
  desktop.Add("Button", "Setup &beenden", german);
  WindowId sameButton = desktop.Add("#32770", "windows 98 setup");  // titles match in case too
  desktop.Add("Button", "E&xit Setup", sameButton);
  WindowId english = desktop.Add("#32770", "Windows 98 Setup");
  desktop.Add("Button", "Exit Setup", english);  // without its mnemonic: another text
  setupstop::CloseSetupWindows(desktop);
  EXPECT_TRUE(desktop.log.empty());
}

// The order comes from the closer, not from the Z order: window 5 is closed first, then 3, and
// only then is button 2 pressed, although its dialog is on top. Window 4 stays, because one pass
// closes a single AutoRunMain window.
TEST(SetupCloser, AutorunWindowsAreClosedThenSetupPressed) {
  FakeDesktop desktop;
  WindowId setup = desktop.Add("#32770", "Windows 98 Setup");
  WindowId exit = desktop.Add("Button", "E&xit Setup", setup);
  WindowId autorun = desktop.Add("AutoRunMain", "anything");
  desktop.Add("AutoRunMain", "a second one waits for the next tick");
  WindowId cdRom = desktop.Add("#32770", "Windows 98 CD-ROM");
  setupstop::CloseSetupWindows(desktop);
  EXPECT_EQ(desktop.log, Joined({{"close " + std::to_string(cdRom), "close " + std::to_string(autorun)},
                                 Press(exit)}));
}

// The timer start as the user answers its message box: each failure asks once.
struct TickingCase {
  const char* name;
  int failures;     // starts that fail before one succeeds
  int retries;      // how often the user says "Retry" before "Cancel"
  bool started;
  int starts;       // start attempts made
  int questions;
};

// Shares its name with the function under test, which is why the call below is qualified with its
// namespace.
class StartTicking : public ::testing::TestWithParam<TickingCase> {};

TEST_P(StartTicking, RetriesUntilStartedOrCancelled) {
  const TickingCase& c = GetParam();
  int starts = 0;
  int questions = 0;
  // Both callbacks count before they compare. With 2 failures the third start succeeds; with 2
  // retries the third question is answered with "Cancel".
  const bool started = setupstop::StartTicking([&] { return ++starts > c.failures; },
                                               [&] { return ++questions <= c.retries; });
  EXPECT_EQ(started, c.started);
  EXPECT_EQ(starts, c.starts);
  EXPECT_EQ(questions, c.questions);
}

// Every failed start asks one question, so a success ends with one start more than questions and a
// cancel with equal numbers. In the last case the starts fail three times, the answers are yes,
// yes and no, and both counts are 3.
INSTANTIATE_TEST_SUITE_P(Answers, StartTicking,
                         ::testing::Values(TickingCase{"first_try", 0, 0, true, 1, 0},
                                           TickingCase{"cancelled_at_once", 1, 0, false, 1, 1},
                                           TickingCase{"started_after_two_retries", 2, 5, true, 3, 2},
                                           TickingCase{"cancelled_after_retries", 10, 2, false, 3, 3}),
                         [](const ::testing::TestParamInfo<TickingCase>& info) { return info.param.name; });

}  // namespace

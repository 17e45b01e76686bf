// setupstop itself on a virtual X server, against windows shown by a small client.
// GoogleTest comes first: Xlib's macros (None, Bool) would break its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "utils/setupstop/tests/setup_windows.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Tries the PATH folders in order and returns the first executable match, or an empty string when
// there is none or PATH is unset.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::filesystem::path candidate = std::filesystem::path(folder) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// A program started by the test, ended with it.
class ChildProcess {
 public:
  // `environment` is the child's whole environment, not an addition to the test's. posix_spawn
  // does not search PATH, so the first argument must already be a path. The argv pointers borrow
  // from `arguments`, which outlives the call.
  ChildProcess(const std::vector<std::string>& arguments, char** environment) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (::posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environment) != 0) m_pid = -1;
  }
  ~ChildProcess() {
    // More than a shortcut: kill() with pid -1 would signal every process the test may signal, and
    // 0 its whole process group.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    if (WaitForExit(std::chrono::milliseconds(2000)) == -1) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_pid > 0; }

  // Waits up to `limit` for the program to end: its exit status, or -1 while it runs.
  int WaitForExit(std::chrono::milliseconds limit) {
    // The clock is read after waitpid, so even a zero limit checks the child once.
    for (Clock::time_point end = Clock::now() + limit;; ::usleep(5000)) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        // The child is reaped here and its pid may be reused, so the destructor must not signal it
        // any more.
        m_pid = -1;
        // A child ended by a signal reports 128, which keeps a crash distinct from both success
        // and the -1 for still running.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      if (Clock::now() > end) return -1;
    }
  }

 private:
  pid_t m_pid = -1;
};

// Starts Xvfb on the first free display number; the display name, or "" when
// the server did not start.
std::string StartXvfb(const std::string& xvfb, std::unique_ptr<ChildProcess>& server) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  // With -displayfd the server picks the number itself and writes it, followed by a newline, to
  // the inherited write end of the pipe. The parent closes its own copy afterwards, so that a
  // server that dies early shows up as end of file.
  server = std::make_unique<ChildProcess>(
      std::vector<std::string>{xvfb, "-displayfd", std::to_string(pipe[1]), "-nolisten", "tcp", "-screen", "0",
                               "640x480x24"},
      environ);
  ::close(pipe[1]);
  std::string number;
  pollfd readable{pipe[0], POLLIN, 0};
  char c;
  // Reads byte by byte up to the newline, waiting at most five seconds for each byte; "99\n" gives
  // ":99".
  while (server->Started() && ::poll(&readable, 1, 5000) == 1 && ::read(pipe[0], &c, 1) == 1 && c != '\n')
    number += c;
  ::close(pipe[0]);
  return number.empty() ? std::string() : ":" + number;
}

// Pumps the client's events until `done` holds or the time is up.
bool PumpUntil(SetupWindows& client, const std::function<bool()>& done) {
  // Pumping inside the loop matters: a dialog asked to close is destroyed only by Pump, and `done`
  // sees just what Pump has logged.
  for (Clock::time_point end = Clock::now() + std::chrono::seconds(3); Clock::now() < end; ::usleep(5000)) {
    client.Pump();
    if (done()) return true;
  }
  return false;
}

// Looks only at direct children of the root window, and XQueryTree lists unmapped ones too, which
// is what lets it find a window that is never shown. Returns 0 when no child has both the class
// and the title.
Window FindSetupStopWindow(Display* display) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count && !found; ++i) {
    XClassHint hint{};
    if (!XGetClassHint(display, children[i], &hint)) continue;
    char* title = nullptr;
    XFetchName(display, children[i], &title);
    if (std::string(hint.res_class) == "SetupStop" && title && std::string(title) == "Setup Stopper")
      found = children[i];
    // Xlib allocated these strings for the caller, so they are released on each pass, match or
    // not.
    XFree(title);
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  XFree(children);
  return found;
}

TEST(SetupStopOnX11, ClosesAutorunPressesExitAndEndsWithItsWindow) {
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): setupstop is not run on X11";
  // Declared before `program`, so it is destroyed after it: the X server outlives the program that
  // is connected to it.
  std::unique_ptr<ChildProcess> server;
  const std::string name = StartXvfb(xvfb, server);
  ASSERT_FALSE(name.empty()) << "Xvfb did not start";
  Display* display = XOpenDisplay(name.c_str());
  ASSERT_NE(display, nullptr) << name;

  SetupWindows client(display);
  // The CD-ROM dialog is to be found by class and title, the autorun window by class alone, since
  // its title is arbitrary. The "Next" button and the dialog with a hyphen in its title are there
  // to be left untouched.
  const Window cdRom = client.AddDialog("#32770", "Windows 98 CD-ROM");
  const Window autorun = client.AddDialog("AutoRunMain", "ZQ Scanning");
  const Window setup = client.AddDialog("#32770", "Windows 98 Setup");
  client.AddChild(setup, "Static", "Welcome");
  const Window exit = client.AddChild(setup, "Button", "E&xit Setup");
  const Window next = client.AddChild(setup, "Button", "&Next >");
  const Window secondSetup = client.AddDialog("#32770", "Windows 98 Setup");
  const Window secondExit = client.AddChild(secondSetup, "Button", "E&xit Setup");
  const Window german = client.AddDialog("#32770", "Windows 98-Setup");
  const Window germanExit = client.AddChild(german, "Button", "E&xit Setup");

  std::string display_variable = "DISPLAY=" + name;
  std::vector<char*> environment{display_variable.data(), nullptr};
  ChildProcess program({SETUPSTOP_PROGRAM}, environment.data());
  ASSERT_TRUE(program.Started());

  // Focus arrives between press and release. Only the start of a log is compared, because the
  // button may be pressed again before the program ends.
  const std::vector<std::string> pressed{"press", "focus", "release"};
  auto startsWith = [&](Window window, const std::vector<std::string>& events) {
    const auto& received = client.Received(window);
    return received.size() >= events.size() && std::equal(events.begin(), events.end(), received.begin());
  };
  const bool seen = PumpUntil(client, [&] {
    return startsWith(cdRom, {"close"}) && startsWith(autorun, {"close"}) && startsWith(exit, pressed) &&
           startsWith(secondExit, pressed);
  });
  EXPECT_TRUE(seen) << "exit: " << testing::PrintToString(client.Received(exit))
                    << " second exit: " << testing::PrintToString(client.Received(secondExit));
  // Checked only after the wait above, when the program has had time to act on the windows it does
  // look for.
  EXPECT_TRUE(client.Received(next).empty());
  EXPECT_TRUE(client.Received(germanExit).empty()) << "another language is left alone";

  // Invisible, and gone with its window.
  const Window own = FindSetupStopWindow(display);
  ASSERT_NE(own, 0u);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, own, &attributes));
  EXPECT_EQ(attributes.map_state, IsUnmapped);
  XDestroyWindow(display, own);
  // The destroy request may still sit in Xlib's output buffer, and WaitForExit makes no X calls
  // that would send it. Without the flush the program might never learn that its window is gone.
  XFlush(display);
  EXPECT_EQ(program.WaitForExit(std::chrono::milliseconds(2000)), 0);
  XCloseDisplay(display);
}

}  // namespace

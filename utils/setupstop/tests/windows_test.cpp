// setupstop.exe itself, started by this test under Wine, against real windows
// of this test: dialogs that record being closed and the buttons clicked in
// them.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr WORD kExitId = 100;
constexpr WORD kNextId = 101;
constexpr WORD kLabelId = 102;
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;

// What each window of the test received.
struct Received {
  int closes = 0;
  std::vector<WORD> clicks;  // control ids of BN_CLICKED (and STN_CLICKED)
};
std::map<HWND, Received> g_received;

bool Record(HWND window, UINT message, WPARAM wParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    g_received[window].clicks.push_back(LOWORD(wParam));
    return true;
  }
  if (message == WM_CLOSE) {
    ++g_received[window].closes;
    DestroyWindow(window);
    return true;
  }
  return false;
}

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  return Record(dialog, message, wParam) ? TRUE : FALSE;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Record(window, message, wParam)) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

// The test's windows stay hidden: Wine waits up to seconds for the X server
// whenever a shown window goes away, and setupstop finds hidden windows all
// the same.

// A dialog of the system's dialog class "#32770", made from a template in
// memory as Windows 98 Setup makes its own from resources.
class DialogTemplate {
 public:
  explicit DialogTemplate(const std::wstring& title) {
    Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    Dword(0);
    m_countAt = m_words.size();
    for (WORD word : {0, 10, 10, 200, 100, 0, 0}) Word(word);  // count, place, size, no menu, default class
    Text(title);
  }

  DialogTemplate& Control(WORD classAtom, const std::wstring& text, WORD id, DWORD style) {
    if (m_words.size() % 2) Word(0);  // each item starts on a DWORD
    Dword(WS_CHILD | WS_VISIBLE | style);
    Dword(0);
    const WORD y = static_cast<WORD>(10 + 20 * m_words[m_countAt]);
    for (WORD word : {WORD(10), y, WORD(80), WORD(14), id, WORD(0xFFFF), classAtom}) Word(word);
    Text(text);
    Word(0);  // no creation data
    ++m_words[m_countAt];
    return *this;
  }

  HWND Create() const {
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(m_words.data()),
                                      nullptr, DialogProcedure, 0);
  }

 private:
  void Word(WORD word) { m_words.push_back(word); }
  void Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void Text(const std::wstring& text) {
    m_words.insert(m_words.end(), text.begin(), text.end());
    Word(0);
  }

  std::vector<WORD> m_words;
  size_t m_countAt = 0;
};

HWND SetupDialog(const std::wstring& title) {
  return DialogTemplate(title)
      .Control(kStaticAtom, L"E&xit Setup", kLabelId, SS_NOTIFY)  // the right text, not a button
      .Control(kButtonAtom, L"E&xit Setup", kExitId, BS_PUSHBUTTON)
      .Control(kButtonAtom, L"&Next >", kNextId, BS_DEFPUSHBUTTON)
      .Create();
}

// A top-level window of a class registered here, optionally with an exit button.
HWND PlainWindow(const wchar_t* className, const wchar_t* title, bool withExit) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);  // fails harmlessly when it is already registered
  const HWND window = CreateWindowW(className, title, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window && withExit)
    CreateWindowW(L"Button", L"E&xit Setup", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 100, 24, window,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kExitId)), GetModuleHandleW(nullptr), nullptr);
  return window;
}

// Handles this thread's messages (setupstop's sent ones among them) until
// `done` holds or the time is up.
bool PumpUntil(std::chrono::milliseconds limit, const std::function<bool()>& done) {
  for (const Clock::time_point end = Clock::now() + limit;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (Clock::now() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// The tests' windows and setupstop's share a desktop of their own. Wine shows
// a desktop through the X display of the program that first uses it; the
// default one may already be in use by other suites of the same Wine server,
// with no display or one gone since.
const std::wstring g_desktopName = L"setupstop" + std::to_wstring(GetCurrentProcessId());

class OwnDesktop : public ::testing::Environment {
 public:
  void SetUp() override {
    m_desktop = CreateDesktopW(g_desktopName.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    ASSERT_NE(m_desktop, nullptr) << GetLastError();
    ASSERT_TRUE(SetThreadDesktop(m_desktop)) << GetLastError();
  }

 private:
  HDESK m_desktop = nullptr;
};
::testing::Environment* const g_ownDesktop = ::testing::AddGlobalTestEnvironment(new OwnDesktop);

std::wstring ProgramPath() {
  wchar_t own[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring path(own, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + SETUPSTOP_PROGRAM;
}

// setupstop.exe started with `arguments`, its standard handles given when
// `output` and `error` are. Ended with the test if it still runs.
class Program {
 public:
  Program(const std::wstring& arguments, HANDLE output = nullptr, HANDLE error = nullptr) {
    std::wstring commandLine = L"\"" + ProgramPath() + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring desktop = g_desktopName;
    startup.lpDesktop = desktop.data();
    if (output) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = nullptr;
      startup.hStdOutput = output;
      startup.hStdError = error;
    }
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, output ? TRUE : FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
      CloseHandle(process.hThread);
      m_process = process.hProcess;
    }
  }
  ~Program() {
    if (!m_process) return;
    if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) TerminateProcess(m_process, 99);
    CloseHandle(m_process);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Started() const { return m_process != nullptr; }

  // The exit code once the program has ended within `limit`; -1 while it runs.
  long WaitForExit(std::chrono::milliseconds limit) {
    if (!PumpUntil(limit, [&] { return WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0; })) return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    return static_cast<long>(code);
  }

 private:
  HANDLE m_process = nullptr;
};

TEST(SetupStopOnWindows, ClosesAutorunPressesExitAndEndsWithItsWindow) {
  const HWND setup = SetupDialog(L"Windows 98 Setup");
  const HWND secondSetup = SetupDialog(L"Windows 98 Setup");
  const HWND otherLanguage = SetupDialog(L"Windows 98-Setup");
  const HWND otherCase = SetupDialog(L"windows 98 setup");
  const HWND otherClass = PlainWindow(L"ZQSetupFrame", L"Windows 98 Setup", true);
  const HWND cdRom = DialogTemplate(L"Windows 98 CD-ROM").Create();
  const HWND autorun = PlainWindow(L"AutoRunMain", L"ZQ Scanning", false);
  const HWND cdRomOtherClass = PlainWindow(L"ZQAutoRun", L"Windows 98 CD-ROM", false);
  // Made last, so it is on top: the first window Windows' own search finds.
  const HWND cdRomOtherCase = DialogTemplate(L"windows 98 cd-rom").Create();
  for (HWND window : {setup, secondSetup, otherLanguage, otherCase, otherClass, cdRom, autorun, cdRomOtherClass,
                      cdRomOtherCase})
    ASSERT_NE(window, nullptr);
  g_received.clear();

  Program program(L"");
  ASSERT_TRUE(program.Started()) << GetLastError();

  auto clicked = [](HWND window) { return g_received[window].clicks; };
  const std::vector<WORD> none;
  const bool seen = PumpUntil(std::chrono::seconds(10), [&] {
    return !IsWindow(cdRom) && !IsWindow(autorun) && !clicked(setup).empty() && !clicked(secondSetup).empty();
  });
  EXPECT_TRUE(seen) << "CD-ROM open: " << IsWindow(cdRom) << " autorun open: " << IsWindow(autorun)
                    << " clicks: " << clicked(setup).size() << " and " << clicked(secondSetup).size();
  // A few more ticks for whatever it must not do.
  PumpUntil(std::chrono::milliseconds(300), [] { return false; });

  EXPECT_EQ(g_received[cdRom].closes, 1);
  EXPECT_EQ(g_received[autorun].closes, 1);
  for (HWND dialog : {setup, secondSetup}) {
    const std::vector<WORD> clicks = clicked(dialog);
    EXPECT_FALSE(clicks.empty());
    for (WORD id : clicks) EXPECT_EQ(id, kExitId) << "only the exit button, and no label of the same text";
  }
  EXPECT_EQ(clicked(otherLanguage), none);
  EXPECT_EQ(clicked(otherCase), none) << "titles match in case too";
  EXPECT_EQ(clicked(otherClass), none);
  EXPECT_TRUE(IsWindow(cdRomOtherCase)) << "titles match in case too";
  EXPECT_TRUE(IsWindow(cdRomOtherClass));

  // Its own window: never shown, and the program ends when it is closed.
  const HWND own = FindWindowW(L"SetupStop", L"Setup Stopper");
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(IsWindowVisible(own));
  PostMessageW(own, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(std::chrono::seconds(5)), 0);

  for (HWND window : {setup, secondSetup, otherLanguage, otherCase, otherClass, cdRomOtherClass, cdRomOtherCase})
    DestroyWindow(window);
}

TEST(SetupStopOnWindows, NothingPresentMeansNothingDone) {
  const HWND bystander = PlainWindow(L"ZQBystander", L"Windows 98", true);
  ASSERT_NE(bystander, nullptr);
  g_received.clear();
  Program program(L"");
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(PumpUntil(std::chrono::seconds(10), [] { return FindWindowW(L"SetupStop", nullptr) != nullptr; }));
  PumpUntil(std::chrono::milliseconds(300), [] { return false; });
  EXPECT_TRUE(IsWindow(bystander));
  EXPECT_EQ(g_received[bystander].clicks, std::vector<WORD>());
  // Destroyed by another program, as when Windows shuts down.
  PostMessageW(FindWindowW(L"SetupStop", L"Setup Stopper"), WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(std::chrono::seconds(5)), 0);
  DestroyWindow(bystander);
}

// The command line, with the output going to pipes as from a script.
struct CommandLineCase {
  const char* name;
  const wchar_t* arguments;
  long exitCode;
  const char* outStart;
  const char* errStart;
};

class SetupStopCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

std::string ReadAll(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

TEST_P(SetupStopCommandLine, AnswersOnItsStandardHandles) {
  const CommandLineCase& c = GetParam();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  ASSERT_TRUE(CreatePipe(&outRead, &outWrite, &inherit, 0));
  ASSERT_TRUE(CreatePipe(&errRead, &errWrite, &inherit, 0));
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  long exitCode;
  {
    Program program(c.arguments, outWrite, errWrite);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    ASSERT_TRUE(program.Started());
    exitCode = program.WaitForExit(std::chrono::seconds(10));
  }
  const std::string out = ReadAll(outRead);
  const std::string err = ReadAll(errRead);
  CloseHandle(outRead);
  CloseHandle(errRead);
  EXPECT_EQ(exitCode, c.exitCode) << out << err;
  EXPECT_TRUE(out.starts_with(c.outStart)) << out;
  EXPECT_TRUE(err.starts_with(c.errStart)) << err;
  EXPECT_EQ(out.empty(), *c.outStart == '\0') << out;
  EXPECT_EQ(err.empty(), *c.errStart == '\0') << err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupStopCommandLine,
    ::testing::Values(CommandLineCase{"help", L"--help", 0, "usage: setupstop\r\nRuns invisibly", ""},
                      CommandLineCase{"unknown_argument", L"--batch", 2, "",
                                      "setupstop: unknown argument --batch\r\nusage: setupstop\r\n"},
                      CommandLineCase{"help_with_more", L"--help now", 2, "",
                                      "setupstop: unknown argument --help\r\n"},
                      CommandLineCase{"quoted_argument", L"\"two words\"", 2, "",
                                      "setupstop: unknown argument two words\r\n"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

}  // namespace

// Closes the Windows 98 CD's autorun windows and leaves Windows 98 Setup
// through its exit button whenever they appear. The program has a window that
// is never shown and ends when that window is destroyed: a GUI program, so no
// console opens when it starts.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "utils/setupstop/command_line.h"
#include "utils/setupstop/setup_closer.h"
#include "utils/setupstop/windows_desktop.h"

namespace {

constexpr wchar_t kClassName[] = L"SetupStop";
constexpr wchar_t kTitle[] = L"Setup Stopper";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTickMs = 50;

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
  narrow.pop_back();  // the terminating null
  return narrow;
}

std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  if (LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.push_back(Narrow(list[i]));
    LocalFree(list);
  }
  return arguments;
}

std::string WithCarriageReturns(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Where the text of --help or of a wrong argument goes. A GUI program has no
// console of its own: when its output is redirected the text goes there (a
// script's pipe or file); when it was typed in a console it is printed in that
// console; started from Explorer or a shortcut it shows in a message box.
void Tell(const std::string& text, bool error) {
  if (text.empty()) return;
  const HANDLE handle = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN) {
    const std::string bytes = WithCarriageReturns(text);
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return;
  }
  const std::wstring wide = Wide(WithCarriageReturns(text));
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      // The prompt is back before a GUI program writes: start on a line of our own.
      WriteConsoleW(console, L"\r\n", 2, &written, nullptr);
      WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
      CloseHandle(console);
      FreeConsole();
      return;
    }
    FreeConsole();
  }
  MessageBoxW(nullptr, wide.c_str(), L"SetupStop", MB_OK | (error ? MB_ICONWARNING : MB_ICONINFORMATION));
}

setupstop::WindowsDesktop g_desktop;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kTimerId) setupstop::CloseSetupWindows(g_desktop);
      return 0;
    case WM_PAINT:
      ValidateRect(window, nullptr);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kTimerId);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const setupstop::CommandLineAnswer answer = setupstop::AnswerCommandLine(Arguments(), setupstop::Usage(""));
  if (!answer.run) {
    Tell(answer.out, false);
    Tell(answer.err, true);
    return answer.exitCode;
  }

  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kClassName;
  if (!RegisterClassW(&windowClass)) return 1;
  const HWND window = CreateWindowW(kClassName, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;

  const bool ticking = setupstop::StartTicking(
      [&] { return SetTimer(window, kTimerId, kTickMs, nullptr) != 0; },
      [&] {
        return MessageBoxW(window, L"Too many clocks or timers!", L"SetupStop", MB_ICONWARNING | MB_RETRYCANCEL) ==
               IDRETRY;
      });
  if (!ticking) {
    DestroyWindow(window);
    return 1;  // it never ran: not a success
  }
  ShowWindow(window, SW_HIDE);
  UpdateWindow(window);

  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

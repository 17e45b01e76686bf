/*
 * Finds, reads, closes and clicks windows through the Win32 API. Window ids are HWND values cast
 * back and forth, and text is UTF-8 at the interface but UTF-16 in the system calls. Messages to
 * windows go through one helper with a time limit and no result, so a caller cannot tell a timeout
 * from an answer.
 */
#include "utils/setupstop/windows_desktop.h"

#include <windows.h>

#include <cstdint>

namespace setupstop {
namespace {

// A program that does not answer would stop every later tick; one that is
// busy for longer than this is asked again on the next tick.
constexpr UINT kAnswerLimitMs = 1000;
// Includes the terminating null, so longer text is cut to 255 characters.
constexpr int kTextLength = 256;

HWND Handle(WindowId window) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)); }
WindowId Id(HWND window) { return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window)); }

// The first call only measures, the second converts. Empty text returns early because
// MultiByteToWideChar rejects a length of zero.
std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const wchar_t* text, int length) {
  // Also covers a failed read, for example from a window that is gone: the buffer is then never
  // looked at.
  if (length <= 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

BOOL CALLBACK Collect(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<WindowId>*>(list)->push_back(Id(window));
  return TRUE;
}

void SendWithLimit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_NORMAL, kAnswerLimitMs, &result);
}

}  // namespace

// FindWindow compares titles (and class names) without regard to case; the
// windows looked for are told apart by case too, so each one found is checked.
WindowId WindowsDesktop::FindTopLevel(std::string_view className, std::optional<std::string_view> title) {
  const std::wstring wideClass = Wide(className);
  const std::wstring wideTitle = title ? Wide(*title) : std::wstring();
  HWND window = nullptr;
  // Each search resumes after the previous hit. With "Windows 98 CD-ROM" wanted, a "windows 98
  // cd-rom" found first is rejected and the search goes on to the windows behind it. A null title
  // matches any.
  while ((window = FindWindowExW(nullptr, window, wideClass.c_str(), title ? wideTitle.c_str() : nullptr))) {
    if (ClassName(Id(window)) == className && (!title || Title(Id(window)) == *title)) return Id(window);
  }
  return 0;
}

std::vector<WindowId> WindowsDesktop::TopLevelWindows() {
  std::vector<WindowId> windows;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::vector<WindowId> WindowsDesktop::Children(WindowId window) {
  std::vector<WindowId> children;
  // EnumChildWindows descends into children of children, so nested controls are listed too.
  EnumChildWindows(Handle(window), Collect, reinterpret_cast<LPARAM>(&children));
  return children;
}

std::string WindowsDesktop::ClassName(WindowId window) {
  wchar_t name[kTextLength];
  return Narrow(name, GetClassNameW(Handle(window), name, kTextLength));
}

std::string WindowsDesktop::Title(WindowId window) {
  wchar_t title[kTextLength];
  // For another program's window this reads the stored caption without sending a message, so a
  // hung program cannot block it.
  return Narrow(title, GetWindowTextW(Handle(window), title, kTextLength));
}

void WindowsDesktop::Close(WindowId window) { SendWithLimit(Handle(window), WM_CLOSE, 0, 0); }

void WindowsDesktop::Send(WindowId window, ButtonMessage message) {
  const HWND button = Handle(window);
  switch (message) {
    case ButtonMessage::LeftButtonDown:
      // The zero lParam is the point (0, 0) of the button's client area. The release below uses
      // the same point, which lies inside the button, so the pair counts as a click.
      SendWithLimit(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      break;
    case ButtonMessage::GetDialogCode:
      SendWithLimit(button, WM_GETDLGCODE, 0, 0);
      break;
    case ButtonMessage::SetFocus:
      SendWithLimit(button, WM_SETFOCUS, 0, 0);
      break;
    case ButtonMessage::LeftButtonUp:
      SendWithLimit(button, WM_LBUTTONUP, 0, 0);
      break;
  }
}

void WindowsDesktop::Beep() { MessageBeep(MB_OK); }

}  // namespace setupstop

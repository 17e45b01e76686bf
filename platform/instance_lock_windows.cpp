#include "platform/instance_lock.h"

#include <windows.h>

#include <algorithm>

#include "platform/detail/wide_text.h"

namespace platform {
namespace {

// The mutex's name: the session's own namespace, and the user's name, so
// that another user of the same session runs a copy of their own. "\" is the
// one character a name cannot hold.
std::wstring MutexName(std::string_view name) {
  wchar_t user[256 + 1] = L"";
  DWORD length = static_cast<DWORD>(std::size(user));
  if (!::GetUserNameW(user, &length)) user[0] = L'\0';
  std::wstring mutex = Widen(name) + L"." + user;
  std::replace(mutex.begin(), mutex.end(), L'\\', L'_');
  return L"Local\\" + mutex;
}

}  // namespace

InstanceLock::InstanceLock(std::string_view name) : m_name(name) {}

InstanceLock::~InstanceLock() {
  if (m_handle) ::CloseHandle(m_handle);
}

// The mutex only marks the claim by existing: it is never locked, so it goes
// with the last handle, whichever thread made it.
bool InstanceLock::Claim() {
  if (m_handle) return true;
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, MutexName(m_name).c_str());
  // Another copy's mutex, or an object of that name this user may not open.
  if (mutex == nullptr) return false;
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    return false;
  }
  m_handle = mutex;
  return true;
}

}  // namespace platform

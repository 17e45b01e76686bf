#include "platform/registry.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "platform/ascii.h"
#include "platform/detail/registry_key.h"
#include "platform/detail/wide_text.h"

namespace platform {
namespace {

bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The root of a key path and the path below it ("" for the root itself);
// false for a root this registry does not hold or a path with an empty name.
bool SplitKey(std::string_view key, HKEY& root, std::wstring& below) {
  if (!IsValidKeyPath(key)) return false;
  const size_t end = key.find('\\');
  const std::string_view rootName = key.substr(0, end);
  if (EqualsIgnoreCase(rootName, "HKEY_LOCAL_MACHINE") || EqualsIgnoreCase(rootName, "HKLM")) {
    root = HKEY_LOCAL_MACHINE;
  } else if (EqualsIgnoreCase(rootName, "HKEY_CURRENT_USER") || EqualsIgnoreCase(rootName, "HKCU")) {
    root = HKEY_CURRENT_USER;
  } else {
    return false;
  }
  below = end == std::string_view::npos ? std::wstring() : Widen(key.substr(end + 1));
  return true;
}

// An open key, closed when it goes.
class OpenKey {
 public:
  OpenKey(std::string_view key, REGSAM access) {
    HKEY root;
    std::wstring below;
    if (SplitKey(key, root, below) && ::RegOpenKeyExW(root, below.c_str(), 0, access, &m_key) != ERROR_SUCCESS)
      m_key = nullptr;
  }
  ~OpenKey() {
    if (m_key) ::RegCloseKey(m_key);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

// The system's registry: values are REG_SZ, kept in UTF-16.
class WindowsRegistry : public Registry {
 public:
  bool CreateKey(std::string_view key) override {
    HKEY root;
    std::wstring below;
    if (!SplitKey(key, root, below)) return false;
    HKEY created = nullptr;
    if (::RegCreateKeyExW(root, below.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE, nullptr, &created, nullptr) !=
        ERROR_SUCCESS)
      return false;
    ::RegCloseKey(created);
    return true;
  }

  // REG_EXPAND_SZ is text as well, read as it is written.
  std::optional<std::string> ReadString(std::string_view key, std::string_view name) override {
    if (HasNul(name)) return std::nullopt;
    OpenKey open(key, KEY_QUERY_VALUE);
    if (!open.get()) return std::nullopt;
    const std::wstring wideName = Widen(name);
    std::vector<wchar_t> text;
    for (;;) {
      DWORD type = 0;
      DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
      const LONG result = ::RegQueryValueExW(open.get(), wideName.c_str(), nullptr, &type,
                                             reinterpret_cast<BYTE*>(text.data()), &bytes);
      if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) return std::nullopt;
      if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
      const size_t length = bytes / sizeof(wchar_t);
      if (result == ERROR_SUCCESS && !text.empty() && length <= text.size()) {
        // The stored text may or may not end in NULs.
        std::wstring_view value(text.data(), length);
        while (!value.empty() && value.back() == L'\0') value.remove_suffix(1);
        return Narrow(value);
      }
      // Room for the size asked, and one more, so that a first query of an
      // empty value does not look like the end.
      text.resize(length + 1);
    }
  }

  bool WriteString(std::string_view key, std::string_view name, std::string_view value) override {
    if (HasNul(name) || HasNul(value)) return false;
    OpenKey open(key, KEY_SET_VALUE);
    if (!open.get()) return false;
    const std::wstring wideValue = Widen(value);
    const DWORD bytes = static_cast<DWORD>((wideValue.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(open.get(), Widen(name).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(wideValue.c_str()), bytes) == ERROR_SUCCESS;
  }

  bool DeleteValue(std::string_view key, std::string_view name) override {
    if (HasNul(name)) return false;
    OpenKey open(key, KEY_SET_VALUE);
    return open.get() && ::RegDeleteValueW(open.get(), Widen(name).c_str()) == ERROR_SUCCESS;
  }
};

}  // namespace

// SCANVET_REGISTRY still names a registry file, as on every system.
std::unique_ptr<Registry> OpenRegistry() {
  if (const char* path = std::getenv("SCANVET_REGISTRY"); path && *path)
    return std::make_unique<RegistryFile>(path);
  return std::make_unique<WindowsRegistry>();
}

}  // namespace platform

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The machine's registry of settings: keys named by their full path
// ("HKEY_LOCAL_MACHINE\System\CurrentControlSet"), each holding named text
// values. Key and value names match in any case and keep the case they were
// created with.
namespace platform {

class Registry {
 public:
  virtual ~Registry() = default;
  // Creates each missing key of the path on the way; true when the key exists afterwards.
  virtual bool CreateKey(std::string_view key) = 0;
  // Nothing when the key or the value is missing or the registry cannot be read.
  virtual std::optional<std::string> ReadString(std::string_view key, std::string_view name) = 0;
  // The key must exist. Values hold any text but NUL.
  virtual bool WriteString(std::string_view key, std::string_view name, std::string_view value) = 0;
  // False when the value was not there or could not be removed.
  virtual bool DeleteValue(std::string_view key, std::string_view name) = 0;
};

// A registry kept in a text file a person can read and edit:
//   [HKEY_LOCAL_MACHINE\System]
//   "Name"="text with \" and \\ escaped"
//   ; a comment
// Every call reads the file afresh, so changes made by others in between are
// kept. A change rewrites only its own line (a new value goes after its key's
// last value, a new key at the end), so comments, blank lines and the order
// of keys stay as written. Changes replace the file through a temporary file
// and a rename, so a crash leaves the old file whole. A file with a line that
// is none of the above is left untouched: reads and changes fail.
class RegistryFile : public Registry {
 public:
  explicit RegistryFile(std::string hostPath) : m_path(std::move(hostPath)) {}
  bool CreateKey(std::string_view key) override;
  std::optional<std::string> ReadString(std::string_view key, std::string_view name) override;
  bool WriteString(std::string_view key, std::string_view name, std::string_view value) override;
  bool DeleteValue(std::string_view key, std::string_view name) override;

 private:
  std::string m_path;
};

// Host path of this machine's registry file: SCANVET_REGISTRY, else
// "scanvet/registry.txt" below $XDG_CONFIG_HOME (by default ~/.config).
std::string RegistryFilePath();
// This machine's registry: the file of RegistryFilePath. On Windows the
// system's registry (roots HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, or
// HKLM and HKCU; values REG_SZ, and REG_EXPAND_SZ read unexpanded), unless
// SCANVET_REGISTRY names a file.
std::unique_ptr<Registry> OpenRegistry();

}  // namespace platform

#pragma once

#include <filesystem>
#include <string>

// A temporary folder in the two forms the program meets it in. On Windows
// drive C: is the installation folder and hides the real C:, where the
// temporary folder usually is: as a path the program takes as it is, the
// folder needs the extended form \\?\C:\..., which the drive table and the
// current directory do not keep and the standard library's canonical()
// cannot read. On POSIX both forms are the folder without symbolic links.

#ifdef _WIN32
inline constexpr std::wstring_view kExtendedPrefix = LR"(\\?\)";
#endif

// The folder as a host path, e.g. in an environment variable.
inline std::filesystem::path HostFolder(const std::filesystem::path& folder) {
#ifdef _WIN32
  std::wstring text = std::filesystem::path(folder).make_preferred().wstring();
  return text.starts_with(kExtendedPrefix) ? text : std::wstring(kExtendedPrefix) + text;
#else
  return std::filesystem::canonical(folder);
#endif
}

// The folder as the drive table keeps it and the current directory shows it.
inline std::filesystem::path TableFolder(const std::filesystem::path& folder) {
#ifdef _WIN32
  const std::wstring text = folder.wstring();
  return text.starts_with(kExtendedPrefix) ? std::filesystem::path(text.substr(kExtendedPrefix.size())) : folder;
#else
  return std::filesystem::canonical(folder);
#endif
}

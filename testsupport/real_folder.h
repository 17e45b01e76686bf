#pragma once

#include <filesystem>
#include <string>

// A temporary folder as the current directory and the drive table show it:
// symbolic links resolved on POSIX; on Windows without the prefix of the
// extended form \\?\, which the standard library's canonical() cannot read
// and the current directory does not keep.
inline std::filesystem::path RealFolder(const std::filesystem::path& folder) {
#ifdef _WIN32
  const std::wstring text = folder.wstring();
  return text.starts_with(LR"(\\?\)") ? std::filesystem::path(text.substr(4)) : folder;
#else
  return std::filesystem::canonical(folder);
#endif
}

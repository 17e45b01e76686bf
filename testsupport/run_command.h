#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Runs shell command lines for tests that drive programs and other tools.

struct CommandResult {
  int exitCode;  // the command's own exit code, 0 on success
  std::string out;
  std::string err;
};

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Runs a command line (arguments already quoted) through the shell,
// capturing both streams and the exit code in files in `folder`.
inline CommandResult RunCommand(const std::string& command, const std::filesystem::path& folder) {
  const std::filesystem::path out = folder / "command.out";
  const std::filesystem::path err = folder / "command.err";
  const std::filesystem::path code = folder / "command.code";
  std::system(("{ " + command + "\n} >" + Quote(out.string()) + " 2>" + Quote(err.string()) +
               "; echo $? >" + Quote(code.string()))
                  .c_str());
  const std::string exitCode = ReadText(code);
  return {exitCode.empty() ? -1 : std::atoi(exitCode.c_str()), ReadText(out), ReadText(err)};
}

// Debian's interpreter, where python3-pil installs; the python3 first on the
// PATH may be another without it.
inline constexpr const char* kPython = "/usr/bin/python3";

// Why tests cannot ask Pillow about a file, or "" when they can: kPython
// must import it, and a Windows program cannot start the build machine's
// interpreter at all (the command's output goes to `folder`).
inline std::string PillowMissing(const std::filesystem::path& folder) {
#ifdef _WIN32
  (void)folder;
  return "Pillow runs on the build machine, which a Windows program cannot start";
#else
  if (std::filesystem::exists(kPython) && RunCommand(std::string(kPython) + " -c 'import PIL'", folder).exitCode == 0)
    return "";
  return std::string("python3-pil for ") + kPython + " not installed";
#endif
}

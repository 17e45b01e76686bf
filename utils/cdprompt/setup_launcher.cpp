/*
 * Finds the setup program by going through one folder without descending into subfolders, and
 * spawns it as a child process without waiting for it to end.
 */
#include "utils/cdprompt/setup_launcher.h"

#include <spawn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/ascii.h"

extern char** environ;

namespace cdprompt {

std::optional<std::string> FindSetupProgram(const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code error;
  // A root that cannot be opened sets `error` and gives an end iterator, so the loop is skipped
  // and the result is nullopt.
  for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
    if (platform::EqualsIgnoreCase(entry.path().filename().string(), kSetupProgram) &&
        entry.is_regular_file(error) && !entry.is_symlink(error)) {
      return entry.path().string();
    }
  }
  return std::nullopt;
}

std::string StartProgram(const std::string& program, const std::string& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child changes folder before the program is executed, so a relative `program` would be
  // looked up from `folder`.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::string path = program;
  char* arguments[] = {path.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted.
  return error == 0 ? std::string() : std::strerror(error);
}

}  // namespace cdprompt

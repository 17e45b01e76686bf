#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the drive table needs from the host beneath it: paths.cpp keeps the
// table and the path arithmetic, paths_posix.cpp and paths_windows.cpp name
// the host's folders.
namespace platform {

extern const char kHostSeparator;

std::string HostCurrentDirectory();
// The value of an environment variable in UTF-8, "" when it is not set.
std::string EnvironmentValue(const char* name);
// A folder as the table keeps it: host separators, none at the end but
// for a root.
std::string HostFolder(std::string_view folder);
// The folder of a letter before SCANVET_DRIVES applies ("" for none).
std::string DefaultDriveFolder(char letter);
// A path taken as it is, not through the drive table.
bool IsHostPath(std::string_view path);
// The top folder of a host path that lies on no drive of the table.
std::string HostRoot(const std::string& host);
// Whether `host` starts with `folder`, compared as the host compares names.
bool HostStartsWith(const std::string& host, const std::string& folder);
// `parts` appended to the host folder `root`, each in the case the file
// system holds it when the host tells cases apart.
std::string AppendComponents(std::string root, const std::vector<std::string>& parts);

}  // namespace platform

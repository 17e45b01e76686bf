#pragma once

#include <string>
#include <string_view>

// Windows-style paths on the host: drive letters, "\" separators and names
// that match in any case, all in UTF-8. The drive table starts with C: as the
// working directory at the first use (the installation folder), and Z: as "/"
// on POSIX, every other letter as its real drive ("X:\", if there is one) on Windows;
// SCANVET_DRIVES ("D=/media/cdrom;E=/tmp", "D=E:\cd") adds or overrides
// letters. Host paths are Windows paths ("Z:\tmp\x") on Windows.
namespace platform {

// Host folder of a drive letter, or "" when the letter is not mapped.
std::string DriveFolder(char letter);
void SetDriveFolder(char letter, std::string_view hostFolder);

// Host path of a drive path ("C:\Util\x.txt"), a path on the current drive
// ("\util"), a relative path, or a host path ("/tmp/x", or on Windows a
// network path "\\server\share", taken as it is). On POSIX each component
// that does not exist as written is matched in any case; names that exist in
// no case keep the case given (new files). "" when the path is empty or its
// drive is not mapped.
std::string ResolvePath(std::string_view path);

// The host path of `path` as people read it: ResolvePath's result without
// the "\\?\" prefix of Windows' extended form, which paths typed with a
// drive letter take (see TypedPath).
std::string ShownPath(std::string_view path);

// `name` appended to the folder `base` with the separator of its form: "/"
// for a host path, "\\" for a drive or relative path. No second separator
// when `base` ends in one.
std::string JoinPath(std::string_view base, std::string_view name);

// Current directory in drive form ("C:\" or "C:\util"), and its drive letter.
// A host folder outside every drive is given as it is.
std::string CurrentDirectory();
char CurrentDrive();
bool ChangeDirectory(std::string_view path);

bool DirectoryExists(std::string_view path);
// Creates one level; the parent must exist.
bool CreateDirectory(std::string_view path);

// A path the user typed (a program argument), in the form the functions
// above take as the system reads it: on Windows a path with a drive letter
// names that real drive, whereas the table's C: is the installation folder,
// so it comes back as a host path. Other paths, and every path on other
// hosts, come back as they are.
std::string TypedPath(std::string_view path);

// Host folder of the running program.
std::string ProgramFolder();
// The Windows and system folders in drive form ("C:\bin"), as Windows gives
// them: SCANVET_WINDIR and SCANVET_SYSDIR (any path form), by default the
// program's folder and its lib folder. "" when the variable names an unmapped drive.
std::string WindowsFolder();
std::string SystemFolder();

}  // namespace platform

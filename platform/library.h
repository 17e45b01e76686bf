#pragma once

#include <string>
#include <string_view>

// Shared libraries loaded by name. A name with a separator is that path
// (through the drive table). On Windows a bare name takes the system's own
// search, which starts in the program's folder. Elsewhere a bare name is
// searched in the program's folder, the system folder, the Windows folder,
// the current folder, then the host's own search, and a ".dll" name that is
// not found is tried again as ".so".
namespace platform {

using LibraryHandle = void*;

LibraryHandle LoadDynamicLibrary(std::string_view name);
void* FindSymbol(LibraryHandle library, const char* name);
void FreeDynamicLibrary(LibraryHandle library);
// Why the last load failed, for messages: names the library.
std::string LastLibraryError();
// The same as Windows numbers it, for the user to quote: kLibraryNotFound
// when no file of that name was found, kLibraryNotLoadable when one was but
// could not be loaded. On Windows, the system's own code, which may be
// another (a library that refused to start, say).
inline constexpr unsigned kLibraryNotFound = 126;
inline constexpr unsigned kLibraryNotLoadable = 193;
unsigned LastLibraryErrorCode();

}  // namespace platform

#pragma once

#include <string>
#include <string_view>

// Shared libraries loaded by name. A name with a separator is that path; a
// bare name is searched in the program's folder, the system folder, the
// Windows folder, the current folder, then the host's own search. A ".dll"
// name that is not found is tried again as ".so".
namespace platform {

using LibraryHandle = void*;

LibraryHandle LoadDynamicLibrary(std::string_view name);
void* FindSymbol(LibraryHandle library, const char* name);
void FreeDynamicLibrary(LibraryHandle library);
// Why the last load failed, for messages.
std::string LastLibraryError();

}  // namespace platform

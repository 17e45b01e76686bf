#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/file_system.h"

// What the file replacement and the text files need from the host beneath them.
namespace platform {

unsigned ProcessId();
// Moves the finished file `temp` over the host file `host`, which keeps its
// permissions, and leaves `host` as it was when the move fails.
bool MoveOver(const std::string& temp, const std::string& host);

// A stdio stream on the host file in the fopen `mode`; nullptr for a folder,
// which POSIX would open for reading and Windows does not.
std::FILE* OpenStream(const std::string& host, const char* mode);

// The fields of the C run time's broken-down local time.
LocalTime FromBrokenDownTime(const std::tm& parts);

}  // namespace platform

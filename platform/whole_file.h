#pragma once

#include <string>
#include <string_view>

// Files read and written whole, and the names of files beside one another.
namespace platform {

// `path` with `extension` (".html") in place of its own.
std::string WithExtension(std::string_view path, std::string_view extension);

// The folder part of `path` with its final separator; "" for a bare name.
std::string FolderOf(std::string_view path);

// False when the file cannot be opened or read.
bool ReadWholeFile(std::string_view path, std::string& contents);

// Replaces the file with `contents`, whole or not at all.
bool ReplaceWholeFile(std::string_view path, std::string_view contents);

// Adds `contents` to the end of the file, creating it if needed.
bool AppendToFile(std::string_view path, std::string_view contents);

}  // namespace platform

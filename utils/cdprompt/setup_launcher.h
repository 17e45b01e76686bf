#pragma once

#include <optional>
#include <string>

// Starting the disc's own setup program, and nothing else.
namespace cdprompt {

inline constexpr char kSetupProgram[] = "SETUP.EXE";

// The setup program in the disc's root folder: a regular file named
// "SETUP.EXE" in any case (no link that could lead elsewhere).
std::optional<std::string> FindSetupProgram(const std::string& root);

// Starts `program` directly, without a shell, in the folder `folder`; empty
// when it started, otherwise why not.
std::string StartProgram(const std::string& program, const std::string& folder);

}  // namespace cdprompt

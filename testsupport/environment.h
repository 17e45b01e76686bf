#pragma once

#include <cstdlib>
#include <string>

// Environment variables set and removed by tests, on hosts with setenv and
// on Windows, which has _putenv_s instead (where an empty value removes the
// variable).
namespace testsupport {

inline void SetEnvironment(const std::string& name, const std::string& value) {
#ifdef _WIN32
  ::_putenv_s(name.c_str(), value.c_str());
#else
  ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

inline void UnsetEnvironment(const std::string& name) {
#ifdef _WIN32
  ::_putenv_s(name.c_str(), "");
#else
  ::unsetenv(name.c_str());
#endif
}

}  // namespace testsupport

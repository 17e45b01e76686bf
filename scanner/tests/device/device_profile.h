#pragma once

// The device profile a test process runs with. CTest starts the device test
// program once per profile with ZQSCAN_PROFILE / ZQSCAN_MODEL set and a filter
// for that profile's suites; run by hand, the suites whose profile is not the
// one in the environment are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

inline bool ProfileIs(const std::string& profile) {
  const std::string present = Environment("ZQSCAN_PROFILE");
  return present == profile || (profile == "good" && present.empty());
}

// Skips the test unless the process runs with this profile and no model override.
#define REQUIRE_PROFILE(profile)                                                     \
  if (!ProfileIs(profile) || !Environment("ZQSCAN_MODEL").empty()) {                 \
    GTEST_SKIP() << "needs ZQSCAN_PROFILE=" << (profile) << " without ZQSCAN_MODEL"; \
  }

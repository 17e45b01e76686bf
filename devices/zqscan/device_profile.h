#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devices/target/target_renderer.h"

namespace zqscan {

// What CheckOutScanner answers.
enum class CheckOutMode {
  Ready,    // 1, and the device works
  Busy,     // -100: held by another client
  Absent,   // 0: no scanner answers
  IoError,  // -10, and every write and read fails
};

// Everything that makes one virtual scanner differ from another.
struct DeviceProfile {
  std::string name = "good";
  int model = 14;
  CheckOutMode checkOut = CheckOutMode::Ready;
  std::vector<int> errors;   // on the error stack at power-on
  std::optional<int> fault;  // pushed again by every command that works the mechanism
  std::map<int, std::optional<std::string>> blocks;  // block parameter answers; no value: null
  std::map<int, int> settings;  // initial present values by inquiry number
  target::Optics optics;        // how scans show the target
};

// The optics of a good scanner with the target in its place.
target::Optics GoodOptics();

struct ProfileResult {
  std::optional<DeviceProfile> profile;
  std::string error;  // why there is no profile
};

// The built-in profiles: good, two-view, shifted, blurred, misconverged,
// no-target, absent, busy, io-error, lid-open.
std::optional<DeviceProfile> FindPreset(const std::string& name);

// Reads a profile file: "key = value" lines, "#" starts a comment.
ProfileResult ReadProfileFile(const std::string& path);

// profileName is ZQSCAN_PROFILE (null: "good"), a preset name or a file path;
// modelText is ZQSCAN_MODEL (null: the profile's model).
ProfileResult LoadProfile(const char* profileName, const char* modelText);

}  // namespace zqscan

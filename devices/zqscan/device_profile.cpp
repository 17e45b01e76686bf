#include "devices/zqscan/device_profile.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "devices/zqscan/device_tables.h"
#include "devices/zqscan/model_identity.h"

namespace zqscan {
namespace {

constexpr int kLidOpenError = 1027;

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<int> ParseModel(const std::string& text) {
  std::optional<int> model = ParseInt(text);
  if (!model || *model < 0 || *model > kHighestModel) return std::nullopt;
  return model;
}

std::optional<CheckOutMode> ParseCheckOut(const std::string& text) {
  if (text == "ready") return CheckOutMode::Ready;
  if (text == "busy") return CheckOutMode::Busy;
  if (text == "absent") return CheckOutMode::Absent;
  if (text == "io-error") return CheckOutMode::IoError;
  return std::nullopt;
}

std::optional<std::vector<int>> ParseList(std::string text) {
  for (char& c : text) {
    if (c == ',') c = ' ';
  }
  std::istringstream in(text);
  std::vector<int> values;
  std::string item;
  while (in >> item) {
    std::optional<int> value = ParseInt(item);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  return values;
}

// The number after a "prefix." key, or nothing when the key has another form.
std::optional<int> KeyNumber(const std::string& key, const std::string& prefix) {
  if (key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return ParseInt(key.substr(prefix.size()));
}

// Applies one key; returns an error text, empty when the line was good.
std::string ApplyKey(DeviceProfile& profile, const std::string& key, const std::string& value,
                     bool first) {
  if (key == "base") {
    std::optional<DeviceProfile> base = first ? FindPreset(value) : std::nullopt;
    if (!base) return first ? "unknown preset \"" + value + "\"" : "base must be the first key";
    std::string name = profile.name;
    profile = *base;
    profile.name = name;
  } else if (key == "model") {
    std::optional<int> model = ParseModel(value);
    if (!model) return "model must be 0 to 15";
    profile.model = *model;
  } else if (key == "checkout") {
    std::optional<CheckOutMode> mode = ParseCheckOut(value);
    if (!mode) return "checkout must be ready, busy, absent or io-error";
    profile.checkOut = *mode;
  } else if (key == "errors") {
    std::optional<std::vector<int>> errors = ParseList(value);
    if (!errors) return "errors must be a list of numbers";
    profile.errors = *errors;
  } else if (key == "fault") {
    std::optional<int> fault = ParseInt(value);
    if (!fault && value != "none") return "fault must be a number or none";
    profile.fault = fault;
  } else if (std::optional<int> block = KeyNumber(key, "block."); block && IsBlockParam(*block)) {
    profile.blocks[*block] = value == "N" ? std::nullopt : std::optional<std::string>(value);
  } else if (std::optional<int> setting = KeyNumber(key, "setting.");
             setting && FindSettingByNumber(*setting) >= 0) {
    std::optional<int> present = ParseInt(value);
    if (!present || *present < -32768 || *present > 32767) return "setting value must be a 16-bit number";
    profile.settings[*setting] = *present;
  } else {
    return "unknown key \"" + key + "\"";
  }
  return "";
}

}  // namespace

std::optional<DeviceProfile> FindPreset(const std::string& name) {
  DeviceProfile profile;
  profile.name = name;
  if (name == "good") return profile;
  if (name == "two-view") {
    profile.model = 10;
    return profile;
  }
  if (name == "absent") {
    profile.checkOut = CheckOutMode::Absent;
    return profile;
  }
  if (name == "busy") {
    profile.checkOut = CheckOutMode::Busy;
    return profile;
  }
  if (name == "io-error") {
    profile.checkOut = CheckOutMode::IoError;
    return profile;
  }
  if (name == "lid-open") {
    profile.errors = {kLidOpenError};
    profile.fault = kLidOpenError;
    return profile;
  }
  return std::nullopt;
}

ProfileResult ReadProfileFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  DeviceProfile profile;
  profile.name = path;
  std::string line;
  bool first = true;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    std::size_t equals = line.find('=');
    std::string error = equals == std::string::npos
                            ? "expected key = value"
                            : ApplyKey(profile, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), first);
    if (!error.empty()) return {std::nullopt, path + ":" + std::to_string(number) + ": " + error};
    first = false;
  }
  return {profile, ""};
}

ProfileResult LoadProfile(const char* profileName, const char* modelText) {
  std::string name = profileName != nullptr && *profileName != '\0' ? profileName : "good";
  std::optional<DeviceProfile> preset = FindPreset(name);
  ProfileResult result = preset ? ProfileResult{preset, ""} : ReadProfileFile(name);
  if (result.profile && modelText != nullptr && *modelText != '\0') {
    std::optional<int> model = ParseModel(modelText);
    if (!model) return {std::nullopt, std::string("ZQSCAN_MODEL must be 0 to 15, not \"") + modelText + "\""};
    result.profile->model = *model;
  }
  return result;
}

}  // namespace zqscan

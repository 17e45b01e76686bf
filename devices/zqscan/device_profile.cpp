/*
 * Builds the DeviceProfile that a virtual scanner is made from. LoadProfile takes its name as a
 * preset first and as a file path otherwise, then lets the model text override the result. A file
 * is read line by line: each key goes through ApplyKey, which changes one profile in place and
 * hands optics keys on to ApplyOpticsKey. The first bad line ends the reading, and the caller gets
 * an error text in place of a profile.
 */
#include "devices/zqscan/device_profile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "devices/zqscan/device_tables.h"
#include "devices/zqscan/model_identity.h"

namespace zqscan {
namespace {

constexpr int kLidOpenError = 1027;

// Blur of a sharp scanner and of a soft one, in inches.
constexpr double kSharp = 0.0015;
// At 300 pixels per inch this is 1.8 pixels, against 0.45 for kSharp.
constexpr double kSoft = 0.006;

std::string Trim(const std::string& text) {
  // The carriage return is here for files with Windows line ends, where getline can leave it on
  // the line.
  const char* blanks = " \t\r";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A whole value of text, nothing before or after it.
template <typename T>
std::optional<T> Parse(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars skips no blanks and stops at the first character that does not fit, so "12x" fails
  // by ptr and " 12" by ec.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<int> ParseModel(const std::string& text) {
  std::optional<int> model = Parse<int>(text);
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

// Blank or comma separated values.
template <typename T>
std::optional<std::vector<T>> ParseList(std::string text) {
  // "1027, 5" gives two values, and blank text an empty list rather than nullopt. One bad item
  // refuses the whole list.
  for (char& c : text) {
    if (c == ',') c = ' ';
  }
  std::istringstream in(text);
  std::vector<T> values;
  std::string item;
  while (in >> item) {
    std::optional<T> value = Parse<T>(item);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  return values;
}

// One value for all three channels, or one each.
bool SetChannels(std::array<double, 3>& channels, const std::vector<double>& values) {
  if (values.size() == 1) {
    channels.fill(values[0]);
    return true;
  }
  if (values.size() != 3) return false;
  std::copy(values.begin(), values.end(), channels.begin());
  return true;
}

// Applies a key of the scan's optics; nullopt when the key is none of them.
std::optional<std::string> ApplyOpticsKey(target::Optics& optics, const std::string& key, const std::string& value) {
  // Parsed before the key is known; text that is no list leaves count at 0, which the count tests
  // below refuse.
  std::optional<std::vector<double>> numbers = ParseList<double>(value);
  std::size_t count = numbers ? numbers->size() : 0;
  if (key == "blur" || key == "gain") {
    if (!numbers || !SetChannels(key == "blur" ? optics.blur : optics.gain, *numbers))
      return key + " must be one number or three (red, green, blue)";
  } else if (key == "noise" || key == "rotation") {
    if (count != 1) return key + " must be a number";
    (key == "noise" ? optics.noise : optics.rotation) = (*numbers)[0];
  } else if (key == "offset") {
    if (count != 2) return std::string("offset must be two numbers (x, y inches)");
    optics.offsetX = (*numbers)[0];
    optics.offsetY = (*numbers)[1];
  } else if (key == "dirt") {
    if (count != 3) return std::string("dirt must be three numbers (x inches, width inches, depth)");
    // Each dirt line adds an entry, while the other optics keys overwrite their value.
    optics.dirt.push_back({(*numbers)[0], (*numbers)[1], (*numbers)[2]});
  } else if (key == "seed") {
    // Read again as an integer, since a double would round many seeds above 2^53.
    std::optional<uint64_t> seed = Parse<uint64_t>(value);
    if (!seed) return std::string("seed must be a whole number");
    optics.seed = *seed;
  } else if (key == "target") {
    if (value != "on" && value != "off") return std::string("target must be on or off");
    optics.targetOnBed = value == "on";
  } else {
    return std::nullopt;
  }
  // The optics are checked as a whole after the change, which stays in place even on an error.
  return target::CheckOptics(optics);
}

// The number after a "prefix." key, or nothing when the key has another form.
std::optional<int> KeyNumber(const std::string& key, const std::string& prefix) {
  // "block.3" with the prefix "block." gives 3; "block.x" gives nothing.
  if (key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return Parse<int>(key.substr(prefix.size()));
}

// Applies one key; returns an error text, empty when the line was good.
std::string ApplyKey(DeviceProfile& profile, const std::string& key, const std::string& value,
                     bool first) {
  if (key == "base") {
    // A preset replaces the whole profile, so a later base would wipe out the keys before it.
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
    std::optional<std::vector<int>> errors = ParseList<int>(value);
    if (!errors) return "errors must be a list of numbers";
    profile.errors = *errors;
  } else if (key == "fault") {
    std::optional<int> fault = Parse<int>(value);
    // "none" fails to parse, and the empty optional then takes away a fault that came from the
    // base.
    if (!fault && value != "none") return "fault must be a number or none";
    profile.fault = fault;
  } else if (std::optional<int> block = KeyNumber(key, "block."); block && IsBlockParam(*block)) {
    // The entry without a value makes the device answer null; leaving the key out gives the
    // model's default block.
    profile.blocks[*block] = value == "N" ? std::nullopt : std::optional<std::string>(value);
  } else if (std::optional<int> setting = KeyNumber(key, "setting.");
             setting && FindSettingByNumber(*setting) >= 0) {
    std::optional<int> present = Parse<int>(value);
    if (!present || *present < -32768 || *present > 32767) return "setting value must be a 16-bit number";
    profile.settings[*setting] = *present;
  } else if (std::optional<std::string> error = ApplyOpticsKey(profile.optics, key, value)) {
    // An empty text here means the optics took the key; nullopt goes on to the unknown key error.
    return *error;
  } else {
    return "unknown key \"" + key + "\"";
  }
  return "";
}

}  // namespace

target::Optics GoodOptics() {
  target::Optics optics;
  optics.blur = {kSharp, kSharp, kSharp};
  optics.noise = 0.003;
  optics.seed = 1;
  // Laid by hand: never quite in the corner, never quite square.
  optics.offsetX = -0.010;
  optics.offsetY = 0.008;
  optics.rotation = 0.05;
  return optics;
}

std::optional<DeviceProfile> FindPreset(const std::string& name) {
  DeviceProfile profile;
  profile.name = name;
  // Every preset starts as the good scanner and changes a few fields; nullopt at the end lets
  // LoadProfile try the name as a file.
  profile.optics = GoodOptics();
  if (name == "good") return profile;
  if (name == "shifted") {
    // Far beyond the reference test's range, yet with its marks still on the bed.
    profile.optics.offsetX = -0.20;
    profile.optics.offsetY = 0.15;
    return profile;
  }
  if (name == "blurred") {
    profile.optics.blur = {kSoft, kSoft, kSoft};
    return profile;
  }
  if (name == "misconverged") {
    profile.optics.blur[0] = kSoft;
    return profile;
  }
  if (name == "no-target") {
    profile.optics.targetOnBed = false;
    return profile;
  }
  if (name == "two-view") {
    // The one model for which ModelHas grants Feature::TwoView.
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
    // errors puts the number on the stack before any command; fault repeats it and keeps StartScan
    // from delivering data.
    profile.errors = {kLidOpenError};
    profile.fault = kLidOpenError;
    return profile;
  }
  return std::nullopt;
}

ProfileResult ReadProfileFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  // Without a base the keys change the good scanner, as with "base = good".
  DeviceProfile profile = *FindPreset("good");
  profile.name = path;
  std::string line;
  bool first = true;
  for (int number = 1; std::getline(in, line); ++number) {
    // The comment is cut before trimming, so a value cannot hold '#'. Without one, find gives npos
    // and substr keeps the whole line.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    // The first '=' splits the line, so a value may contain more of them.
    std::size_t equals = line.find('=');
    std::string error = equals == std::string::npos
                            ? "expected key = value"
                            : ApplyKey(profile, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), first);
    if (!error.empty()) return {std::nullopt, path + ":" + std::to_string(number) + ": " + error};
    // Blank and comment lines do not get here, so they may stand above base.
    first = false;
  }
  return {profile, ""};
}

ProfileResult LoadProfile(const char* profileName, const char* modelText) {
  std::string name = profileName != nullptr && *profileName != '\0' ? profileName : "good";
  // A preset wins over a file of the same name.
  std::optional<DeviceProfile> preset = FindPreset(name);
  ProfileResult result = preset ? ProfileResult{preset, ""} : ReadProfileFile(name);
  // Comes last, so it beats a model key in the file; a bad text refuses the whole profile.
  if (result.profile && modelText != nullptr && *modelText != '\0') {
    std::optional<int> model = ParseModel(modelText);
    if (!model) return {std::nullopt, std::string("ZQSCAN_MODEL must be 0 to 15, not \"") + modelText + "\""};
    result.profile->model = *model;
  }
  return result;
}

}  // namespace zqscan

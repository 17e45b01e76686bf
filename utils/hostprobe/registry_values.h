#pragma once

#include <string>
#include <string_view>

// The registry values the report shows. A value that cannot be read is "".
namespace hostprobe {

class RegistryValues {
 public:
  virtual ~RegistryValues() = default;
  // A value of the device's hardware key ("Enum\<device ID>").
  virtual std::string DeviceValue(std::string_view deviceId, std::string_view name) = 0;
  // A value of the operating system's current-version key.
  virtual std::string VersionValue(std::string_view name) = 0;
};

}  // namespace hostprobe

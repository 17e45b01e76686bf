#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "devices/zqscan/device.h"
#include "devices/zqscan/device_profile.h"

namespace zqscan {

// The values of ZQSCAN_PROFILE and ZQSCAN_MODEL, empty when unset.
struct ProfileRequest {
  std::string profile;
  std::string model;
  bool operator==(const ProfileRequest&) const = default;
};

ProfileRequest RequestFromEnvironment();

// The state behind the library's entries: one device per process. The device
// follows the request: whenever it differs from the one the device was made
// from, a fresh device replaces it, still reserved if the old one was, so a
// test can change the scanner in mid-process. A check-out that finds the
// scanner not reserved always starts from a fresh device.
class AccessLibrary {
 public:
  using RequestSource = std::function<ProfileRequest()>;

  explicit AccessLibrary(RequestSource source) : m_source(std::move(source)) {}

  int CheckOutScanner(int scannerId);
  int ReturnScanner(int scannerId);
  int WriteToScanner(const char* bytes, int count);
  int ReadFromScanner(char* buffer, int capacity, int flag);

  // The device behind the entries, null when the profile is bad.
  Device* CurrentDevice() { return m_device.get(); }

 private:
  void Follow();
  void Remake(const ProfileRequest& request);

  RequestSource m_source;
  std::optional<ProfileRequest> m_made;
  std::unique_ptr<Device> m_device;
  bool m_checkedOut = false;
};

}  // namespace zqscan

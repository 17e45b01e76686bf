#include "devices/zqscan/access_library.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace zqscan {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

ProfileRequest RequestFromEnvironment() { return {Variable("ZQSCAN_PROFILE"), Variable("ZQSCAN_MODEL")}; }

int AccessLibrary::CheckOutScanner(int /*scannerId: one scanner per host*/) {
  if (m_checkedOut) {
    Follow();
  } else {
    Remake(m_source());
  }
  if (!m_device) return 0;
  int status = m_device->CheckOut();
  m_checkedOut = m_checkedOut || status == 1;
  return status;
}

int AccessLibrary::ReturnScanner(int /*scannerId*/) {
  m_checkedOut = false;
  return m_device ? m_device->Return() : 0;
}

int AccessLibrary::WriteToScanner(const char* bytes, int count) {
  Follow();
  if (!m_device) return -1;
  return m_device->Write(reinterpret_cast<const uint8_t*>(bytes), count);
}

int AccessLibrary::ReadFromScanner(char* buffer, int capacity, int /*flag: no wait modes*/) {
  Follow();
  if (!m_device) return -1;
  return m_device->Read(reinterpret_cast<uint8_t*>(buffer), capacity);
}

void AccessLibrary::Follow() {
  ProfileRequest request = m_source();
  if (request != m_made) Remake(request);
}

void AccessLibrary::Remake(const ProfileRequest& request) {
  m_made = request;
  ProfileResult result = LoadProfile(request.profile.c_str(), request.model.c_str());
  if (!result.profile) {
    // The only way to tell a developer why the scanner seems absent.
    std::cerr << "zqscan: " << result.error << '\n';
    m_device.reset();
    return;
  }
  m_device = std::make_unique<Device>(std::move(*result.profile));
  // A swapped device keeps this process's reservation.
  if (m_checkedOut) m_device->CheckOut();
}

}  // namespace zqscan

#pragma once

#include <string>
#include <string_view>

// One running copy of a program per user: the first copy claims the lock,
// later ones see it taken. Windows only: on Linux the Qt front end keeps its
// own (platform/qt/single_instance).
namespace platform {

class InstanceLock {
 public:
  // Copies that use the same name exclude each other.
  explicit InstanceLock(std::string_view name);
  // Gives the lock back.
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this object holds the lock now: false while another holds it,
  // in this process or another of the same user.
  bool Claim();

 private:
  std::string m_name;
  void* m_handle = nullptr;
};

}  // namespace platform

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "devices/zqscan/command_parser.h"
#include "devices/zqscan/device_output.h"
#include "devices/zqscan/device_profile.h"
#include "devices/zqscan/device_tables.h"
#include "devices/zqscan/error_stack.h"
#include "devices/zqscan/scan_stream.h"
#include "devices/zqscan/setting_store.h"

namespace zqscan {

// The virtual scanner: takes the host's bytes, acts on the commands they
// carry and keeps the replies until the host reads them.
class Device {
 public:
  explicit Device(DeviceProfile profile);

  // The access library's entries, with their results.
  int CheckOut();
  int Return();
  int Write(const uint8_t* bytes, int count);
  int Read(uint8_t* buffer, int capacity);

  void SetScanRenderer(ScanRenderer renderer) { m_renderer = std::move(renderer); }

  // What the host left in the device.
  const DeviceProfile& Profile() const { return m_profile; }
  std::optional<int16_t> Present(int number, int view = 0) const;
  const std::vector<uint8_t>* Downloaded(int type) const;

 private:
  bool Working() const;
  void Handle(const Command& command);
  void HandleSet(char group, char letter, int32_t value);
  void HandleAction(Action action);
  void HandleInquiry(int number, char kind);
  void HandleDeviceInquiry(int number);
  void HandleDownload(const Command& command);
  void Reset();
  void StartScan();
  // A standing fault of the profile (the lid left open) is pushed again by
  // every command that changes the device's state, as the real mechanism
  // notices it at each step.
  void ReportStandingFault();
  std::optional<int32_t> DeviceParamValue(int number) const;
  std::optional<std::string> BlockAnswer(int number) const;

  DeviceProfile m_profile;
  bool m_checkedOut = false;
  CommandParser m_parser;
  ErrorStack m_errors;
  DeviceOutput m_output;
  SettingStore m_settings;
  std::map<int, std::vector<uint8_t>> m_downloads;
  ScanRenderer m_renderer;
};

}  // namespace zqscan

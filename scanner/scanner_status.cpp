#include "scanner/scanner_status.h"

#include <array>

namespace {

struct DeviceError {
  int16_t number;
  ScannerStatus status;
};

constexpr DeviceError kDeviceErrors[] = {
    {0, 7},  {1, 8},  {2, 10},  {3, 9},     {4, 11},    {5, 12},    {6, 13},
    {7, 14}, {8, 18}, {10, 20}, {1024, 15}, {1025, 16}, {1026, 19}, {1027, 22},
};

// Indexed by status; every status beyond the table is a success.
constexpr std::array<MRESULT, 23> kResults = {
    MR_OKAY,            // 0 SCN_OK
    MR_NO_SCANNER,      // 1 SCN_UNAVAILABLE
    MR_NO_SCANNER,      // 2 SCN_IO_ERROR
    MR_LOGIC_ERROR,     // 3 SCN_NO_COMMAND
    MR_NO_SCANNER,      // 4 SCN_BAD_RESPONSE
    MR_NO_SCANNER,      // 5 SCN_NULL_RESPONSE
    MR_SCANNER_IN_USE,  // 6 SCN_IN_USE
    MR_LOGIC_ERROR,     // 7 device error 0
    MR_LOGIC_ERROR,     // 8 device error 1
    MR_LOGIC_ERROR,     // 9 device error 3
    MR_LOGIC_ERROR,     // 10 device error 2
    MR_LOGIC_ERROR,     // 11 device error 4
    MR_LOGIC_ERROR,     // 12 device error 5
    MR_LOGIC_ERROR,     // 13 device error 6
    MR_SCANNER_FAILED,  // 14 device error 7
    MR_FEEDER_JAMMED,   // 15 device error 1024
    MR_SCANNER_FAILED,  // 16 device error 1025
    MR_SCANNER_FAILED,  // 17 any other device error, SCN_END_OF_DATA
    MR_LOGIC_ERROR,     // 18 device error 8
    MR_FEEDER_EMPTY,    // 19 device error 1026
    MR_SCANNER_FAILED,  // 20 device error 10
    MR_OKAY,            // 21 not used
    MR_LID_OPEN,        // 22 device error 1027
};

}  // namespace

ScannerStatus DeviceErrorStatus(int16_t deviceError) {
  for (const DeviceError& entry : kDeviceErrors) {
    if (entry.number == deviceError) {
      return entry.status;
    }
  }
  return SCN_END_OF_DATA;
}

MRESULT StatusToResult(ScannerStatus status) {
  if (status == SCN_BAD_DATA) {
    return MR_SCAN_DATA_CORRUPTED;
  }
  return status < kResults.size() ? kResults[status] : MR_OKAY;
}

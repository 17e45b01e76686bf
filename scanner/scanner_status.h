#pragma once

#include <cstdint>

#include "common/mresult.h"

// Outcome of every operation inside the scanner subsystem. It becomes an
// MRESULT only at the subsystem's edge, through StatusToResult.
using ScannerStatus = uint16_t;

inline constexpr ScannerStatus SCN_OK = 0;
inline constexpr ScannerStatus SCN_UNAVAILABLE = 1;    // library missing or check-out refused
inline constexpr ScannerStatus SCN_IO_ERROR = 2;       // short write, empty read, check-out -10
inline constexpr ScannerStatus SCN_NO_COMMAND = 3;     // no row or template, or inquiry refused
inline constexpr ScannerStatus SCN_BAD_RESPONSE = 4;   // the answer is not for the inquiry sent
inline constexpr ScannerStatus SCN_NULL_RESPONSE = 5;  // the scanner answered "N" for the value
inline constexpr ScannerStatus SCN_IN_USE = 6;         // checked out by another client
inline constexpr ScannerStatus SCN_END_OF_DATA = 17;   // also the status of unlisted device errors
inline constexpr ScannerStatus SCN_NEED_DATA = 100;    // scan-data decoding only
inline constexpr ScannerStatus SCN_OUTPUT_FULL = 101;  // scan-data decoding only
// Scan data that break the line format (a literal run past the end of its
// line, a line length of 0); becomes MR_SCAN_DATA_CORRUPTED.
inline constexpr ScannerStatus SCN_BAD_DATA = 102;

// The status that a device error number from the scanner's error stack becomes (7 to 22).
ScannerStatus DeviceErrorStatus(int16_t deviceError);

MRESULT StatusToResult(ScannerStatus status);

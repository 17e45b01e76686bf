#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "scanner/scanner_status.h"

// The exchanges of the command language. A set command gets no answer; an
// inquiry is one write followed by one read, so two never interleave.

// The byte count that a download type always sends; 0 for a type outside 0
// to 12.
int DownloadByteCount(int type);

ScannerStatus SendSet(int index, int16_t value);

// The value of a parameter: kind 'R' present, 'L' minimum, 'H' maximum (a
// device parameter takes no kind). `value` is 0 after any failure.
ScannerStatus InquireNumber(int index, char kind, int16_t& value);

// A device parameter answered with a data block. Up to `capacity` data bytes
// are copied into `buffer`, which holds capacity + 1 bytes, and end with a
// zero byte. `length` receives the length the scanner announced. After any
// failure the buffer holds an empty string and `length` is -1.
ScannerStatus InquireBlock(int index, char* buffer, int capacity, int16_t& length);

// Checks that `received` answers `sent` and reads the number in it, which
// must end with `terminator` ('V' for values, 'W' for block lengths). The
// number wraps to 16 bits; `value` is 0 after any failure.
ScannerStatus ParseResponse(std::string_view sent, std::string_view received, int16_t& value,
                            char terminator);

// Reads and clears the oldest entry of the scanner's error stack, SCN_OK when
// the stack is empty.
ScannerStatus CheckScannerError();

// Sends a data table: the type, then the length command and the data in one
// write. `data` must hold the type's byte count; shorter data are refused
// with SCN_NO_COMMAND before anything is sent.
ScannerStatus DownloadBlock(int type, std::span<const uint8_t> data);

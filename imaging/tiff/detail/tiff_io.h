#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/tiff/tiff_directory.h"

// File access of the TIFF core: positions are checked against the 32-bit
// reach of the file object, and failures become the status the caller names.

int TiffSeek(TiffDirectory& dir, int64_t offset, int failure);
// Moves to the end of the file and reports that position.
int TiffSeekEnd(TiffDirectory& dir, uint32_t& position, int failure);
// Exactly `size` bytes or `failure`.
int TiffRead(TiffDirectory& dir, void* data, size_t size, int failure);
// Up to `size` bytes; `got` receives how many there were before the end.
int TiffReadSome(TiffDirectory& dir, void* data, size_t size, size_t& got);
int TiffWrite(TiffDirectory& dir, const void* data, size_t size);

// The file's byte order differs from the host's.
bool TiffSwapped(const TiffDirectory& dir);
// Reverses the bytes of each `unit`-byte value (1, 2 or 4) of `data`.
void TiffSwapUnits(uint8_t* data, size_t bytes, int unit);
// The unit in which a type's values are swapped: 1, 2 or 4 (0 when unknown).
int TiffTypeUnit(uint16_t type);

// A value read or written in the file's byte order.
int TiffRead16(TiffDirectory& dir, uint16_t& value);
int TiffRead32(TiffDirectory& dir, uint32_t& value);
int TiffWrite16(TiffDirectory& dir, uint16_t value);
int TiffWrite32(TiffDirectory& dir, uint32_t value);

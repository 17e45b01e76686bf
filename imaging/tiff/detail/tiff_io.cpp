/*
 * Moves bytes between memory and the directory's file object, turning its results into TIFF status
 * codes. Everything works at the file's current position, so callers seek first and then read or
 * write in order. The 16- and 32-bit helpers sit on TiffRead and TiffWrite and swap bytes when the
 * directory's byte order differs from the host's.
 */
#include "imaging/tiff/detail/tiff_io.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "imaging/tiff/m_file.h"

namespace {

// Transfers of the file object take 32-bit sizes: big blocks go in pieces.
constexpr size_t kMaxTransfer = size_t{1} << 28;

constexpr uint16_t kHostOrder =
    std::endian::native == std::endian::little ? TIFF_LITTLE_ENDIAN : TIFF_BIG_ENDIAN;

}  // namespace

int TiffSeek(TiffDirectory& dir, int64_t offset, int failure) {
  if (dir.file == nullptr) return TIFF_ERR_NO_FILE;
  // The file object takes signed 32-bit offsets, so anything past 2147483647 is refused before the
  // cast could wrap it.
  if (offset < 0 || offset > std::numeric_limits<int32_t>::max()) return failure;
  return dir.file->SeekTo(MFILE_SEEK_BEGIN, static_cast<int32_t>(offset)) == MR_OKAY ? TIFF_OK
                                                                                      : failure;
}

// Leaves the file positioned at its end; `position` is set only on success.
int TiffSeekEnd(TiffDirectory& dir, uint32_t& position, int failure) {
  if (dir.file == nullptr) return TIFF_ERR_NO_FILE;
  int32_t end = 0;
  if (dir.file->Seek(MFILE_SEEK_END, 0, &end) != MR_OKAY) return failure;
  position = static_cast<uint32_t>(end);
  return TIFF_OK;
}

// A short read still returns TIFF_OK: `got` alone tells how much arrived. TiffRead turns a
// shortfall into the caller's `failure` code.
int TiffReadSome(TiffDirectory& dir, void* data, size_t size, size_t& got) {
  got = 0;
  if (dir.file == nullptr) return TIFF_ERR_NO_FILE;
  auto* bytes = static_cast<uint8_t*>(data);
  while (got < size) {
    int32_t piece = static_cast<int32_t>(std::min(size - got, kMaxTransfer));
    int32_t count = 0;
    dir.file->Read(bytes + got, piece, &count);
    got += static_cast<size_t>(std::max(count, 0));
    // Fewer bytes than asked means end of file or an error, so no further piece is tried.
    if (count < piece) break;
  }
  return TIFF_OK;
}

int TiffRead(TiffDirectory& dir, void* data, size_t size, int failure) {
  size_t got = 0;
  int status = TiffReadSome(dir, data, size, got);
  if (status != TIFF_OK) return status;
  return got == size ? TIFF_OK : failure;
}

int TiffWrite(TiffDirectory& dir, const void* data, size_t size) {
  if (dir.file == nullptr) return TIFF_ERR_NO_FILE;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t done = 0; done < size;) {
    // 600 MiB goes out as pieces of 256, 256 and 88 MiB. If a later piece fails, the earlier ones
    // have already been handed to the file.
    int32_t piece = static_cast<int32_t>(std::min(size - done, kMaxTransfer));
    if (dir.file->WriteExact(bytes + done, piece) != MR_OKAY) return TIFF_ERR_WRITE;
    done += static_cast<size_t>(piece);
  }
  return TIFF_OK;
}

bool TiffSwapped(const TiffDirectory& dir) { return dir.byteOrder != kHostOrder; }

// Swaps in place. Units other than 2 and 4 leave the data alone, and so do leftover bytes: 7 bytes
// with unit 4 swap only the first four.
void TiffSwapUnits(uint8_t* data, size_t bytes, int unit) {
  if (unit == 2) {
    for (size_t i = 0; i + 1 < bytes; i += 2) std::swap(data[i], data[i + 1]);
  } else if (unit == 4) {
    for (size_t i = 0; i + 3 < bytes; i += 4) {
      std::swap(data[i], data[i + 3]);
      std::swap(data[i + 1], data[i + 2]);
    }
  }
}

int TiffTypeUnit(uint16_t type) {
  switch (type) {
    case TIFF_TYPE_BYTE:
    case TIFF_TYPE_ASCII:
    case TIFF_TYPE_SBYTE:
    case TIFF_TYPE_UNDEFINED:
      return 1;
    case TIFF_TYPE_SHORT:
    case TIFF_TYPE_SSHORT:
      return 2;
    case TIFF_TYPE_LONG:
    case TIFF_TYPE_SLONG:
    case TIFF_TYPE_FLOAT:
    // A rational is two 32-bit numbers, each swapped on its own, hence unit 4 although
    // TiffTypeSize gives 8.
    case TIFF_TYPE_RATIONAL:
    case TIFF_TYPE_SRATIONAL:
    case TIFF_TYPE_DOUBLE:
      return 4;
    // Zero marks an unknown type, and TiffTypeSize passes it on; check for it before dividing by
    // either result.
    default:
      return 0;
  }
}

int TiffTypeSize(uint16_t type) {
  switch (type) {
    case TIFF_TYPE_RATIONAL:
    case TIFF_TYPE_SRATIONAL:
    case TIFF_TYPE_DOUBLE:
      return 8;
    default:
      return TiffTypeUnit(type);
  }
}

int TiffRead16(TiffDirectory& dir, uint16_t& value) {
  int status = TiffRead(dir, &value, 2, TIFF_ERR_READ);
  if (TiffSwapped(dir)) value = static_cast<uint16_t>((value >> 8) | (value << 8));
  return status;
}

int TiffRead32(TiffDirectory& dir, uint32_t& value) {
  int status = TiffRead(dir, &value, 4, TIFF_ERR_READ);
  if (TiffSwapped(dir)) TiffSwapUnits(reinterpret_cast<uint8_t*>(&value), 4, 4);
  return status;
}

int TiffWrite16(TiffDirectory& dir, uint16_t value) {
  // `value` is a copy, so the caller's number keeps host order.
  if (TiffSwapped(dir)) value = static_cast<uint16_t>((value >> 8) | (value << 8));
  return TiffWrite(dir, &value, 2);
}

int TiffWrite32(TiffDirectory& dir, uint32_t value) {
  if (TiffSwapped(dir)) TiffSwapUnits(reinterpret_cast<uint8_t*>(&value), 4, 4);
  return TiffWrite(dir, &value, 4);
}

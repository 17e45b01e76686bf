#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/tiff/codec.h"
#include "imaging/tiff/tiff_status.h"

class MFile;

// Field types.
inline constexpr uint16_t TIFF_TYPE_BYTE = 1;
inline constexpr uint16_t TIFF_TYPE_ASCII = 2;
inline constexpr uint16_t TIFF_TYPE_SHORT = 3;
inline constexpr uint16_t TIFF_TYPE_LONG = 4;
inline constexpr uint16_t TIFF_TYPE_RATIONAL = 5;
inline constexpr uint16_t TIFF_TYPE_SBYTE = 6;
inline constexpr uint16_t TIFF_TYPE_UNDEFINED = 7;
inline constexpr uint16_t TIFF_TYPE_SSHORT = 8;
inline constexpr uint16_t TIFF_TYPE_SLONG = 9;
inline constexpr uint16_t TIFF_TYPE_SRATIONAL = 10;
inline constexpr uint16_t TIFF_TYPE_FLOAT = 11;
inline constexpr uint16_t TIFF_TYPE_DOUBLE = 12;

// Tags this library knows.
inline constexpr uint16_t TIFF_TAG_NEWSUBFILETYPE = 254;
inline constexpr uint16_t TIFF_TAG_SUBFILETYPE = 255;
inline constexpr uint16_t TIFF_TAG_IMAGEWIDTH = 256;
inline constexpr uint16_t TIFF_TAG_IMAGELENGTH = 257;
inline constexpr uint16_t TIFF_TAG_BITSPERSAMPLE = 258;
inline constexpr uint16_t TIFF_TAG_COMPRESSION = 259;
inline constexpr uint16_t TIFF_TAG_PHOTOMETRIC = 262;
inline constexpr uint16_t TIFF_TAG_FILLORDER = 266;
inline constexpr uint16_t TIFF_TAG_STRIPOFFSETS = 273;
inline constexpr uint16_t TIFF_TAG_SAMPLESPERPIXEL = 277;
inline constexpr uint16_t TIFF_TAG_ROWSPERSTRIP = 278;
inline constexpr uint16_t TIFF_TAG_STRIPBYTECOUNTS = 279;
inline constexpr uint16_t TIFF_TAG_XRESOLUTION = 282;
inline constexpr uint16_t TIFF_TAG_YRESOLUTION = 283;
inline constexpr uint16_t TIFF_TAG_PLANARCONFIG = 284;
inline constexpr uint16_t TIFF_TAG_XPOSITION = 286;
inline constexpr uint16_t TIFF_TAG_YPOSITION = 287;
inline constexpr uint16_t TIFF_TAG_RESOLUTIONUNIT = 296;
inline constexpr uint16_t TIFF_TAG_PREDICTOR = 317;
inline constexpr uint16_t TIFF_TAG_COLORMAP = 320;
inline constexpr uint16_t TIFF_TAG_SAMPLEFORMAT = 339;

inline constexpr uint16_t TIFF_LITTLE_ENDIAN = 0x4949;  // "II"
inline constexpr uint16_t TIFF_BIG_ENDIAN = 0x4D4D;     // "MM"

// Size of the entry table of an open file, and the entries it holds.
inline constexpr int32_t TIFF_TABLE_SIZE = 4096;
inline constexpr int32_t TIFF_MAX_SAMPLES = 10;

// A directory entry as in the file, kept in host order. A value of at most
// four bytes lies in `value` itself (left-justified, each item in host
// order); a larger one lies in the file and `value` holds its offset.
struct TiffEntry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  uint8_t value[4];
};
static_assert(sizeof(TiffEntry) == 12);

// Bytes of one value of a field type, 0 for an unknown type.
int TiffTypeSize(uint16_t type);

// The state of one open TIFF file: its current directory as entries and as
// the fields the library works with.
struct TiffDirectory {
  MFile* file = nullptr;
  uint16_t byteOrder = TIFF_LITTLE_ENDIAN;
  TiffEntry* entries = nullptr;
  uint32_t directoryOffset = 0;
  int32_t tableSize = TIFF_TABLE_SIZE;
  int32_t rowBytes = 0;
  int16_t bitsPerPixel = 0;
  int32_t rowInStrip = 0;
  int32_t stripBytes = 0;
  int16_t entryCount = 0;
  uint16_t stripOffsetsType = TIFF_TYPE_LONG;
  uint16_t stripByteCountsType = TIFF_TYPE_LONG;
  uint16_t imageLengthType = TIFF_TYPE_SHORT;
  uint16_t imageWidthType = TIFF_TYPE_SHORT;
  uint16_t rowsPerStripType = TIFF_TYPE_LONG;
  uint32_t newSubfileType = 0;
  int32_t imageWidth = 0;
  int32_t imageLength = 0;
  int32_t rowsPerStrip = -1;
  int16_t samplesPerPixel = 1;
  uint16_t compression = TIFF_COMPRESSION_NONE;
  int16_t photometric = 0;
  int16_t planarConfig = 1;
  uint32_t xResolution[2] = {300, 1};
  uint32_t yResolution[2] = {300, 1};
  int16_t resolutionUnit = 2;
  int16_t bitsPerSample[TIFF_MAX_SAMPLES] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

  // Where the last TiffReadRows ran out of good data: the strip and the
  // first line not read (-1 when it did not fail there).
  int32_t failedStrip = -1;
  int32_t failedLine = -1;

  // The strip coder of the transfer under way.
  std::unique_ptr<Codec> codec;
  // Where the strips being written go: the codec keeps it between calls, so
  // it lives with the directory. It holds each strip's data until the strip
  // ends and the strip tables until every strip is written.
  std::unique_ptr<ByteSink> stripSink;
};

// Core operations. Each returns a TIFF_ status.

// Creates the file (empty), opens it read-write and writes the header.
int TiffCreate(TiffDirectory& dir, MFile* file, uint16_t byteOrder);
// Opens the file for reading and checks its header.
int TiffOpen(TiffDirectory& dir, MFile* file);
int TiffClose(TiffDirectory& dir);
// All fields to their defaults, an empty table of `tableSize` bytes.
void TiffInitDirectory(TiffDirectory& dir, TiffEntry* entries, int32_t tableSize);
// Loads directory `index` (0 = first) into the table and the fields.
int TiffReadDirectory(TiffDirectory& dir, int32_t index);
// Appends the current fields as a new directory and links it into the chain.
int TiffWriteDirectory(TiffDirectory& dir);

// Adds or replaces an entry. `values` are `count` items in host order: bytes,
// 16-bit values or 32-bit values by type; rationals and doubles as pairs of
// 32-bit values. Data of more than four bytes go to the end of the file now.
// An ASCII value with count 0 takes the length of its text with the NUL.
int TiffSetField(TiffDirectory& dir, uint16_t tag, uint16_t type, const void* values,
                 uint32_t count);
// Copies up to `count` values (-1: all) from value `first` on into `values`
// (host order, as for TiffSetField), at most `byteLimit` bytes; `type` and
// `got` (either may be null) receive the entry's type and the values copied.
int TiffGetField(TiffDirectory& dir, uint16_t tag, uint32_t first, int32_t count,
                 size_t byteLimit, uint16_t* type, uint32_t* got, void* values);
int TiffDeleteField(TiffDirectory& dir, uint16_t tag);
// Writes value `index` of an existing SHORT or LONG entry into the file in
// place (after the directory was written) and into the table.
int TiffUpdateField(TiffDirectory& dir, uint16_t tag, uint32_t value, uint32_t index);
// The same for values 0 to count - 1 at once.
int TiffUpdateFieldValues(TiffDirectory& dir, uint16_t tag, const uint32_t* values, uint32_t count);
// Offset of directory `index`; with -1, the file offset of the last
// next-directory pointer (the header's for a file without directories).
int TiffFindDirectory(TiffDirectory& dir, int32_t index, uint32_t* offset);

// Encodes `lines` lines from `firstLine` on (`stride` bytes apart in `data`)
// and appends them to their strips; the lines may come in several calls. The
// strip tables are written once the last strip is complete.
int TiffWriteRows(TiffDirectory& dir, int plane, int32_t firstLine, int32_t lines,
                  const uint8_t* data, int32_t stride);
// Writes the tables of the strips completed so far, for an image whose lines
// stopped short (TiffClose and TiffWriteDirectory call it).
int TiffFinishStrips(TiffDirectory& dir);
// Reads and decodes lines into `data`, `stride` bytes apart.
int TiffReadRows(TiffDirectory& dir, int plane, int32_t firstLine, int32_t lines, uint8_t* data,
                 int32_t stride);

// The table's entry of `tag`, or null.
const TiffEntry* TiffFindEntry(const TiffDirectory& dir, uint16_t tag);
// One unsigned value (BYTE, SHORT or LONG) of an entry.
int TiffGetUnsigned(TiffDirectory& dir, uint16_t tag, uint32_t index, uint32_t& value);

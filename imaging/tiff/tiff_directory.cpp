/*
 * Keeps a TIFF directory as a table of entries in memory and moves it to and from the file. After
 * TiffCreate or TiffOpen has set the file and byte order, TiffInitDirectory attaches the caller's
 * table, and TiffReadDirectory fills it or TiffWriteDirectory stores it. Entries stay in host byte
 * order in the table, while values of more than four bytes stay in the file and are fetched by
 * TiffGetField. Reading turns entries into plain members of TiffDirectory; writing goes the other
 * way, with strip tables of zeros that the update functions patch in place.
 */
#include "imaging/tiff/tiff_directory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/tiff/m_file.h"
#include "imaging/tiff/detail/tiff_io.h"

namespace {

constexpr uint16_t kVersion = 42;
// The pointer to the first directory follows the 2-byte mark and the 2-byte version.
constexpr uint32_t kHeaderPointer = 4;
// More directories than this in one chain means the chain loops.
constexpr int32_t kMaxDirectories = 65536;

int32_t Capacity(const TiffDirectory& dir) {
  return dir.tableSize / static_cast<int32_t>(sizeof(TiffEntry));
}

// Takes the first match when a tag occurs twice, and works on a file whose entries are out of
// order. The pointer goes stale when TiffSetField inserts an entry or TiffDeleteField closes a
// gap.
TiffEntry* FindEntry(TiffDirectory& dir, uint16_t tag) {
  for (int i = 0; i < dir.entryCount; ++i) {
    if (dir.entries[i].tag == tag) return &dir.entries[i];
  }
  return nullptr;
}

// The product is 64-bit: a count of 0x40000001 LONGs would wrap to 4 in 32 bits and pass as
// inline. A type of size 0 counts as inline.
bool IsInline(const TiffEntry& entry) {
  return uint64_t{entry.count} * static_cast<uint64_t>(TiffTypeSize(entry.type)) <= 4;
}

uint32_t EntryOffset(const TiffEntry& entry) {
  uint32_t offset;
  std::memcpy(&offset, entry.value, 4);
  return offset;
}

// Converts an entry between host and file order (both directions are the same swap).
void SwapEntry(TiffEntry& entry) {
  TiffSwapUnits(reinterpret_cast<uint8_t*>(&entry.tag), 2, 2);
  TiffSwapUnits(reinterpret_cast<uint8_t*>(&entry.type), 2, 2);
  TiffSwapUnits(reinterpret_cast<uint8_t*>(&entry.count), 4, 4);
}

void EntryToHost(const TiffDirectory& dir, TiffEntry& entry) {
  if (!TiffSwapped(dir)) return;
  // The type and count must be in host order before they can tell how the value is divided.
  SwapEntry(entry);
  int unit = TiffTypeUnit(entry.type);
  // An inline value is swapped by its own unit, an offset as 4 bytes. The big-endian SHORT 8 lies
  // as 00 08 00 00 and becomes 08 00 00 00; a 4-byte swap would put it in the last two bytes.
  TiffSwapUnits(entry.value, 4, IsInline(entry) && unit != 0 ? unit : 4);
}

// Works on a copy, so the table stays in host order. The steps run the other way round from
// EntryToHost: the value is swapped while type and count are still readable.
TiffEntry EntryToFile(const TiffDirectory& dir, TiffEntry entry) {
  if (!TiffSwapped(dir)) return entry;
  int unit = TiffTypeUnit(entry.type);
  TiffSwapUnits(entry.value, 4, IsInline(entry) && unit != 0 ? unit : 4);
  SwapEntry(entry);
  return entry;
}

// The entry count and the offset of the next-directory pointer of a directory.
int ReadDirectoryHead(TiffDirectory& dir, uint32_t offset, uint16_t& count, uint32_t& pointer) {
  int status = TiffSeek(dir, offset, TIFF_ERR_READ);
  if (status == TIFF_OK) status = TiffRead16(dir, count);
  // The pointer follows a 2-byte count and 12 bytes for each entry: a directory at 8 with 10
  // entries has it at 8 + 2 + 120 = 130. On success the file stands at the first entry, where
  // TiffReadDirectory goes on reading.
  pointer = offset + 2 + 12 * uint32_t{count};
  return status;
}

int ReadPointer(TiffDirectory& dir, uint32_t pointer, uint32_t& value) {
  int status = TiffSeek(dir, pointer, TIFF_ERR_READ);
  return status == TIFF_OK ? TiffRead32(dir, value) : status;
}

// A RATIONAL field, or a whole number (BYTE, SHORT, LONG) as other writers
// also store resolutions, as value / 1.
int GetRational(TiffDirectory& dir, uint16_t tag, uint32_t (&value)[2]) {
  const TiffEntry* entry = FindEntry(dir, tag);
  if (entry == nullptr) return TIFF_OK;
  // Starts as 0 / 1, so a whole number needs just its numerator replaced.
  uint32_t pair[2] = {0, 1};
  int status = entry->type == TIFF_TYPE_RATIONAL
                   ? TiffGetField(dir, tag, 0, 1, sizeof pair, nullptr, nullptr, pair)
                   : TiffGetUnsigned(dir, tag, 0, pair[0]);
  if (status != TIFF_OK) return status;
  // A pair with a denominator of 0 is ignored and value keeps what it had.
  if (pair[1] != 0) std::copy(pair, pair + 2, value);
  return TIFF_OK;
}

// Reads an optional unsigned field into `field`; absent fields keep theirs.
template <typename T>
int GetOptional(TiffDirectory& dir, uint16_t tag, T& field) {
  // Absence alone keeps the default; a field that is there but is not BYTE, SHORT or LONG, or
  // cannot be read, is an error.
  if (FindEntry(dir, tag) == nullptr) return TIFF_OK;
  uint32_t value = 0;
  int status = TiffGetUnsigned(dir, tag, 0, value);
  if (status == TIFF_OK) field = static_cast<T>(value);
  return status;
}

// Width and length are required. The type is remembered so that SetSize can write the field back
// in the same form.
int GetSize(TiffDirectory& dir, uint16_t tag, int32_t& field, uint16_t& type) {
  const TiffEntry* entry = FindEntry(dir, tag);
  if (entry == nullptr) return TIFF_ERR_FORMAT;
  type = entry->type;
  uint32_t value = 0;
  int status = TiffGetUnsigned(dir, tag, 0, value);
  if (status != TIFF_OK) return status;
  // The sizes are kept as int32_t, so 0 and values above 2147483647 are refused before the cast.
  if (value == 0 || value > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
    return TIFF_ERR_FORMAT;
  }
  field = static_cast<int32_t>(value);
  return TIFF_OK;
}

int GetStripTableType(TiffDirectory& dir, uint16_t tag, uint16_t& type) {
  const TiffEntry* entry = FindEntry(dir, tag);
  // Offsets are required; byte counts may be absent and then keep the default type set by
  // LoadFields.
  if (entry == nullptr) return tag == TIFF_TAG_STRIPOFFSETS ? TIFF_ERR_FORMAT : TIFF_OK;
  if (entry->type != TIFF_TYPE_SHORT && entry->type != TIFF_TYPE_LONG) return TIFF_ERR_FORMAT;
  type = entry->type;
  return TIFF_OK;
}

int GetBitsPerSample(TiffDirectory& dir) {
  // ComputeRowBytes walks bitsPerSample by this count without a check of its own.
  if (dir.samplesPerPixel < 1 || dir.samplesPerPixel > TIFF_MAX_SAMPLES) return TIFF_ERR_FORMAT;
  const TiffEntry* entry = FindEntry(dir, TIFF_TAG_BITSPERSAMPLE);
  uint32_t given = entry == nullptr ? 0 : std::min<uint32_t>(entry->count, TIFF_MAX_SAMPLES);
  for (uint32_t i = 0; i < given; ++i) {
    uint32_t bits = 0;
    int status = TiffGetUnsigned(dir, TIFF_TAG_BITSPERSAMPLE, i, bits);
    if (status != TIFF_OK) return status;
    if (bits < 1 || bits > 32) return TIFF_ERR_FORMAT;
    dir.bitsPerSample[i] = static_cast<int16_t>(bits);
  }
  // Writers that give one value mean it for every sample.
  for (uint32_t i = std::max<uint32_t>(given, 1); i < TIFF_MAX_SAMPLES; ++i) {
    // With 5, 6, 5 given, samples from the fourth on get 5; with no field, sample 0 keeps its
    // default and is copied to the rest.
    dir.bitsPerSample[i] = dir.bitsPerSample[given == 0 ? 0 : given - 1];
  }
  return TIFF_OK;
}

// Bits per pixel and bytes per line from the fields, refused when a line or
// the whole image would not fit the 32-bit sizes of the images.
int ComputeRowBytes(TiffDirectory& dir) {
  int32_t bits = dir.bitsPerSample[0];
  // With planar configuration 2 each sample has lines of its own, so a line holds the bits of
  // sample 0 alone.
  if (dir.planarConfig != 2) {
    bits = 0;
    for (int i = 0; i < dir.samplesPerPixel; ++i) bits += dir.bitsPerSample[i];
  }
  // Adding 7 rounds up to whole bytes: 37 one-bit pixels give 44 / 8 = 5 bytes. The product is
  // 64-bit, so a very wide image reaches the check without wrapping.
  int64_t lineBits = int64_t{bits} * dir.imageWidth + 7;
  if (lineBits > std::numeric_limits<int32_t>::max()) return TIFF_ERR_FORMAT;
  int64_t rowBytes = lineBits / 8;
  if (rowBytes * dir.imageLength > std::numeric_limits<uint32_t>::max()) return TIFF_ERR_FORMAT;
  dir.bitsPerPixel = static_cast<int16_t>(bits);
  dir.rowBytes = static_cast<int32_t>(rowBytes);
  return TIFF_OK;
}

int LoadFields(TiffDirectory& dir) {
  // Members whose fields may be absent go back to their defaults first, or a second directory read
  // into the same dir would inherit values from the one before.
  TiffDirectory defaults;
  dir.newSubfileType = defaults.newSubfileType;
  dir.rowsPerStrip = defaults.rowsPerStrip;
  dir.samplesPerPixel = defaults.samplesPerPixel;
  dir.compression = defaults.compression;
  dir.photometric = defaults.photometric;
  dir.planarConfig = defaults.planarConfig;
  std::copy(defaults.xResolution, defaults.xResolution + 2, dir.xResolution);
  std::copy(defaults.yResolution, defaults.yResolution + 2, dir.yResolution);
  dir.resolutionUnit = defaults.resolutionUnit;
  std::copy(defaults.bitsPerSample, defaults.bitsPerSample + TIFF_MAX_SAMPLES, dir.bitsPerSample);
  dir.rowsPerStripType = defaults.rowsPerStripType;
  dir.stripByteCountsType = defaults.stripByteCountsType;

  int status = GetSize(dir, TIFF_TAG_IMAGEWIDTH, dir.imageWidth, dir.imageWidthType);
  if (status == TIFF_OK) status = GetSize(dir, TIFF_TAG_IMAGELENGTH, dir.imageLength, dir.imageLengthType);
  if (status == TIFF_OK) status = GetStripTableType(dir, TIFF_TAG_STRIPOFFSETS, dir.stripOffsetsType);
  if (status == TIFF_OK) {
    status = GetStripTableType(dir, TIFF_TAG_STRIPBYTECOUNTS, dir.stripByteCountsType);
  }
  if (status == TIFF_OK) status = GetOptional(dir, TIFF_TAG_NEWSUBFILETYPE, dir.newSubfileType);
  if (status == TIFF_OK) status = GetOptional(dir, TIFF_TAG_COMPRESSION, dir.compression);
  if (status == TIFF_OK) status = GetOptional(dir, TIFF_TAG_PHOTOMETRIC, dir.photometric);
  if (status == TIFF_OK) status = GetOptional(dir, TIFF_TAG_SAMPLESPERPIXEL, dir.samplesPerPixel);
  if (status == TIFF_OK) status = GetOptional(dir, TIFF_TAG_PLANARCONFIG, dir.planarConfig);
  if (status == TIFF_OK) status = GetOptional(dir, TIFF_TAG_RESOLUTIONUNIT, dir.resolutionUnit);
  if (status == TIFF_OK) status = GetRational(dir, TIFF_TAG_XRESOLUTION, dir.xResolution);
  if (status == TIFF_OK) status = GetRational(dir, TIFF_TAG_YRESOLUTION, dir.yResolution);
  // Has to follow the loading of SamplesPerPixel, which it checks.
  if (status == TIFF_OK) status = GetBitsPerSample(dir);
  if (status != TIFF_OK) return status;

  if (const TiffEntry* entry = FindEntry(dir, TIFF_TAG_ROWSPERSTRIP)) {
    dir.rowsPerStripType = entry->type;
    uint32_t rows = 0;
    status = TiffGetUnsigned(dir, TIFF_TAG_ROWSPERSTRIP, 0, rows);
    if (status != TIFF_OK) return status;
    // Files may give 0xFFFFFFFF for one strip over the whole image; capped to a positive number,
    // it becomes imageLength below.
    dir.rowsPerStrip = static_cast<int32_t>(std::min<uint32_t>(rows, 0x7FFFFFFF));
  }
  if (dir.rowsPerStrip <= 0 || dir.rowsPerStrip > dir.imageLength) {
    dir.rowsPerStrip = dir.imageLength;
  }
  return ComputeRowBytes(dir);
}

int StripCount(const TiffDirectory& dir) {
  int32_t rows = dir.rowsPerStrip < 0 || dir.rowsPerStrip > dir.imageLength ? dir.imageLength
                                                                            : dir.rowsPerStrip;
  // Rounds up: 7 lines at 4 a strip give (7 + 3) / 4 = 2. A rowsPerStrip of 0 counts as one strip
  // and is not divided by.
  int32_t strips = rows > 0 ? (dir.imageLength + rows - 1) / rows : 1;
  // Samples in separate planes have separate strips, so three samples turn 2 strips into 6.
  return dir.planarConfig == 2 ? strips * dir.samplesPerPixel : strips;
}

int SetShort(TiffDirectory& dir, uint16_t tag, uint16_t value) {
  return TiffSetField(dir, tag, TIFF_TYPE_SHORT, &value, 1);
}

int SetLong(TiffDirectory& dir, uint16_t tag, uint32_t value) {
  return TiffSetField(dir, tag, TIFF_TYPE_LONG, &value, 1);
}

// Sizes above the SHORT range are written as LONG so that they are not cut.
int SetSize(TiffDirectory& dir, uint16_t tag, uint16_t type, int32_t value) {
  // 70000 asked for as SHORT goes out as LONG, and so does a size whose field was a BYTE when
  // read.
  if (type == TIFF_TYPE_SHORT && value <= 0xFFFF) {
    return SetShort(dir, tag, static_cast<uint16_t>(value));
  }
  return SetLong(dir, tag, static_cast<uint32_t>(value));
}

// The zeros reserve the full room of the table, so the update functions can later write real
// values over them without moving anything.
int SetStripTable(TiffDirectory& dir, uint16_t tag, uint16_t type, int strips) {
  if (type == TIFF_TYPE_SHORT) {
    std::vector<uint16_t> zeros(static_cast<size_t>(strips));
    return TiffSetField(dir, tag, type, zeros.data(), static_cast<uint32_t>(strips));
  }
  std::vector<uint32_t> zeros(static_cast<size_t>(strips));
  return TiffSetField(dir, tag, type, zeros.data(), static_cast<uint32_t>(strips));
}

// SubfileType 2 and 3 (reduced image, page) become NewSubfileType bits.
void ConvertSubfileType(TiffDirectory& dir) {
  uint32_t old = 0;
  if (FindEntry(dir, TIFF_TAG_SUBFILETYPE) == nullptr) return;
  if (TiffGetUnsigned(dir, TIFF_TAG_SUBFILETYPE, 0, old) == TIFF_OK) {
    if (old == 2) dir.newSubfileType = 2;
    if (old == 3) dir.newSubfileType = 4;
  }
  TiffDeleteField(dir, TIFF_TAG_SUBFILETYPE);
}

int SetDirectoryFields(TiffDirectory& dir) {
  uint16_t bits[TIFF_MAX_SAMPLES];
  int samples = std::clamp<int>(dir.samplesPerPixel, 1, TIFF_MAX_SAMPLES);
  for (int i = 0; i < samples; ++i) bits[i] = static_cast<uint16_t>(dir.bitsPerSample[i]);
  int strips = StripCount(dir);
  // The same rule as in StripCount, so the field agrees with the length of the tables.
  int32_t rows = dir.rowsPerStrip < 0 || dir.rowsPerStrip > dir.imageLength ? dir.imageLength
                                                                           : dir.rowsPerStrip;
  // Each step runs just while the ones before succeeded. TiffSetField sorts the table, so the
  // calls need not follow the tag numbers, but values over four bytes are appended to the file in
  // this order.
  int status = SetLong(dir, TIFF_TAG_NEWSUBFILETYPE, dir.newSubfileType);
  if (status == TIFF_OK) status = SetSize(dir, TIFF_TAG_IMAGEWIDTH, dir.imageWidthType, dir.imageWidth);
  if (status == TIFF_OK) {
    status = SetSize(dir, TIFF_TAG_IMAGELENGTH, dir.imageLengthType, dir.imageLength);
  }
  if (status == TIFF_OK) {
    status = TiffSetField(dir, TIFF_TAG_BITSPERSAMPLE, TIFF_TYPE_SHORT, bits, static_cast<uint32_t>(samples));
  }
  if (status == TIFF_OK) status = SetShort(dir, TIFF_TAG_COMPRESSION, dir.compression);
  if (status == TIFF_OK) {
    status = SetShort(dir, TIFF_TAG_PHOTOMETRIC, static_cast<uint16_t>(dir.photometric));
  }
  if (status == TIFF_OK) {
    status = SetShort(dir, TIFF_TAG_SAMPLESPERPIXEL, static_cast<uint16_t>(samples));
  }
  if (status == TIFF_OK) status = SetSize(dir, TIFF_TAG_ROWSPERSTRIP, dir.rowsPerStripType, rows);
  if (status == TIFF_OK) status = SetStripTable(dir, TIFF_TAG_STRIPOFFSETS, dir.stripOffsetsType, strips);
  if (status == TIFF_OK) {
    status = SetStripTable(dir, TIFF_TAG_STRIPBYTECOUNTS, dir.stripByteCountsType, strips);
  }
  if (status == TIFF_OK) {
    status = TiffSetField(dir, TIFF_TAG_XRESOLUTION, TIFF_TYPE_RATIONAL, dir.xResolution, 1);
  }
  if (status == TIFF_OK) {
    status = TiffSetField(dir, TIFF_TAG_YRESOLUTION, TIFF_TYPE_RATIONAL, dir.yResolution, 1);
  }
  // With one sample, separate planes and joined pixels are the same layout, so the field is not
  // set.
  if (status == TIFF_OK && samples > 1) {
    status = SetShort(dir, TIFF_TAG_PLANARCONFIG, static_cast<uint16_t>(dir.planarConfig));
  }
  if (status == TIFF_OK) {
    status = SetShort(dir, TIFF_TAG_RESOLUTIONUNIT, static_cast<uint16_t>(dir.resolutionUnit));
  }
  return status;
}

}  // namespace

const TiffEntry* TiffFindEntry(const TiffDirectory& dir, uint16_t tag) {
  return FindEntry(const_cast<TiffDirectory&>(dir), tag);
}

int TiffCreate(TiffDirectory& dir, MFile* file, uint16_t byteOrder) {
  dir.file = file;
  dir.byteOrder = byteOrder;
  if (file == nullptr) return TIFF_ERR_NO_FILE;
  // Opened for reading too, because TiffWriteDirectory walks the directory chain of the file it
  // writes.
  if (file->Create() != MR_OKAY || file->Open(MFILE_READ_WRITE) != MR_OKAY) return TIFF_ERR_CREATE;
  int status = TiffWrite(dir, &byteOrder, 2);
  if (status == TIFF_OK) status = TiffWrite16(dir, kVersion);
  // A pointer of 0 marks an empty chain; TiffWriteDirectory later puts the offset of the first
  // directory here.
  if (status == TIFF_OK) status = TiffWrite32(dir, 0);
  if (status != TIFF_OK) {
    file->Close();
    return TIFF_ERR_WRITE;
  }
  return TIFF_OK;
}

int TiffOpen(TiffDirectory& dir, MFile* file) {
  dir.file = file;
  if (file == nullptr) return TIFF_ERR_NO_FILE;
  if (file->OpenRead() != MR_OKAY) return TIFF_ERR_OPEN;
  uint8_t mark[2];
  int status = TiffRead(dir, mark, 2, TIFF_ERR_READ);
  if (status != TIFF_OK) return status;
  if (mark[0] != mark[1] || (mark[0] != 'I' && mark[0] != 'M')) return TIFF_ERR_FORMAT;
  // Has to be set before the version is read, since the 16-bit read depends on the byte order.
  dir.byteOrder = mark[0] == 'I' ? TIFF_LITTLE_ENDIAN : TIFF_BIG_ENDIAN;
  uint16_t version = 0;
  status = TiffRead16(dir, version);
  if (status != TIFF_OK) return status;
  return version == kVersion ? TIFF_OK : TIFF_ERR_FORMAT;
}

int TiffClose(TiffDirectory& dir) {
  // Comes before the codec is dropped and the file closed, since finishing may still write the
  // strip tables.
  int finished = TiffFinishStrips(dir);
  dir.codec.reset();
  if (dir.file == nullptr) return TIFF_ERR_NO_FILE_OBJECT;
  if (dir.file->Close() != MR_OKAY) return TIFF_ERR_NO_FILE_OBJECT;
  return finished;
}

void TiffInitDirectory(TiffDirectory& dir, TiffEntry* entries, int32_t tableSize) {
  // TiffOpen or TiffCreate sets these two, so this call has to come after them; the rest, codec
  // included, starts anew. The table stays the caller's and must live as long as dir uses it.
  MFile* file = dir.file;
  uint16_t byteOrder = dir.byteOrder;
  dir = TiffDirectory();
  dir.file = file;
  dir.byteOrder = byteOrder;
  dir.entries = entries;
  dir.tableSize = tableSize;
}

// An index of 0 or more gives the offset of that directory; a negative one gives the place of the
// pointer that holds 0, where a new directory is linked. In a file with one directory at 8 with 10
// entries, index 0 gives 8, index -1 gives 130, and index 1 fails.
int TiffFindDirectory(TiffDirectory& dir, int32_t index, uint32_t* offset) {
  uint32_t pointer = kHeaderPointer;
  uint32_t current = 0;
  int status = ReadPointer(dir, pointer, current);
  for (int32_t step = 0; status == TIFF_OK; ++step) {
    if (index >= 0 && step == index) {
      if (current == 0) return TIFF_ERR_READ;
      *offset = current;
      return TIFF_OK;
    }
    if (current == 0) {
      if (index >= 0) return TIFF_ERR_READ;
      *offset = pointer;
      return TIFF_OK;
    }
    if (step >= kMaxDirectories) return TIFF_ERR_READ;
    uint16_t count = 0;
    status = ReadDirectoryHead(dir, current, count, pointer);
    if (status == TIFF_OK) status = ReadPointer(dir, pointer, current);
  }
  return status;
}

int TiffReadDirectory(TiffDirectory& dir, int32_t index) {
  if (dir.file == nullptr) return TIFF_ERR_NO_FILE;
  uint32_t offset = 0;
  int status = TiffFindDirectory(dir, index, &offset);
  uint16_t count = 0;
  uint32_t pointer = 0;
  if (status == TIFF_OK) status = ReadDirectoryHead(dir, offset, count, pointer);
  if (status != TIFF_OK) return status;
  // Checked before the read, which would otherwise run past the caller's table.
  if (count > Capacity(dir)) return TIFF_ERR_FORMAT;
  status = TiffRead(dir, dir.entries, sizeof(TiffEntry) * count, TIFF_ERR_READ);
  if (status != TIFF_OK) return status;
  for (int i = 0; i < count; ++i) EntryToHost(dir, dir.entries[i]);
  // FindEntry looks at entryCount entries, so this must be set before LoadFields.
  dir.entryCount = static_cast<int16_t>(count);
  dir.directoryOffset = offset;
  dir.rowInStrip = 0;
  dir.stripBytes = 0;
  return LoadFields(dir);
}

int TiffWriteDirectory(TiffDirectory& dir) {
  if (dir.file == nullptr) return TIFF_ERR_NO_FILE;
  // The strips of the directory before are done with.
  int status = TiffFinishStrips(dir);
  dir.codec.reset();
  ConvertSubfileType(dir);
  if (status == TIFF_OK) status = SetDirectoryFields(dir);
  uint32_t offset = 0;
  // Taken after the fields are set, because setting them appends tables and resolutions to the
  // file and moves its end.
  if (status == TIFF_OK) status = TiffSeekEnd(dir, offset, TIFF_ERR_WRITE);
  if (status != TIFF_OK) return status;
  std::vector<uint8_t> block;
  // A directory begins on an even offset: an end of 131 gets one zero byte and start becomes 132.
  if (offset % 2 != 0) block.push_back(0);
  uint32_t start = offset + static_cast<uint32_t>(block.size());
  uint16_t count = static_cast<uint16_t>(dir.entryCount);
  uint32_t next = 0;
  if (TiffSwapped(dir)) TiffSwapUnits(reinterpret_cast<uint8_t*>(&count), 2, 2);
  block.insert(block.end(), reinterpret_cast<uint8_t*>(&count), reinterpret_cast<uint8_t*>(&count) + 2);
  for (int i = 0; i < dir.entryCount; ++i) {
    TiffEntry entry = EntryToFile(dir, dir.entries[i]);
    auto* bytes = reinterpret_cast<uint8_t*>(&entry);
    block.insert(block.end(), bytes, bytes + sizeof entry);
  }
  block.insert(block.end(), reinterpret_cast<uint8_t*>(&next), reinterpret_cast<uint8_t*>(&next) + 4);
  // The block is written before it is linked: if this write fails, no pointer leads to it and the
  // chain ends where it did.
  status = TiffWrite(dir, block.data(), block.size());
  uint32_t link = 0;
  if (status == TIFF_OK) status = TiffFindDirectory(dir, -1, &link);
  // The new directory ends the chain, so the search stops at the pointer before it.
  if (status == TIFF_OK) status = TiffSeek(dir, link, TIFF_ERR_WRITE);
  if (status == TIFF_OK) status = TiffWrite32(dir, start);
  // Reads serve to walk the chain here; to the caller their failure is a failed write.
  if (status != TIFF_OK) return status == TIFF_ERR_READ ? TIFF_ERR_WRITE : status;
  dir.directoryOffset = start;
  dir.rowInStrip = 0;
  dir.stripBytes = 0;
  return ComputeRowBytes(dir);
}

int TiffSetField(TiffDirectory& dir, uint16_t tag, uint16_t type, const void* values,
                 uint32_t count) {
  if (dir.file == nullptr || dir.entries == nullptr) return TIFF_ERR_NO_FILE;
  int size = TiffTypeSize(type);
  if (size == 0) return TIFF_ERR_FORMAT;
  std::vector<uint8_t> data;
  const auto* bytes = static_cast<const uint8_t*>(values);
  // Text with a count of 0 is measured here: "abcd" has 5 bytes with its terminator, gets one zero
  // more and is stored with count 6.
  if (type == TIFF_TYPE_ASCII && count == 0) {
    count = static_cast<uint32_t>(std::strlen(static_cast<const char*>(values)) + 1);
    data.assign(bytes, bytes + count);
    if (count % 2 != 0) {
      data.push_back(0);
      ++count;
    }
  } else {
    data.assign(bytes, bytes + size_t{count} * static_cast<size_t>(size));
  }
  TiffEntry* entry = FindEntry(dir, tag);
  // Tested before data is appended, so a full table leaves the file unchanged.
  if (entry == nullptr && dir.entryCount >= Capacity(dir)) return TIFF_ERR_NO_FILE;

  TiffEntry made{tag, type, count, {0, 0, 0, 0}};
  // Inline values stay in host order until EntryToFile; longer ones are swapped and appended at
  // once, and the entry keeps their offset. When a long value is replaced, its old bytes stay in
  // the file unused.
  if (data.size() <= 4) {
    std::copy(data.begin(), data.end(), made.value);
  } else {
    uint32_t offset = 0;
    int status = TiffSeekEnd(dir, offset, TIFF_ERR_WRITE);
    if (TiffSwapped(dir)) TiffSwapUnits(data.data(), data.size(), TiffTypeUnit(type));
    if (status == TIFF_OK) status = TiffWrite(dir, data.data(), data.size());
    if (status != TIFF_OK) return status;
    std::memcpy(made.value, &offset, 4);
  }
  if (entry == nullptr) {
    TiffEntry* end = dir.entries + dir.entryCount;
    // Finds the first larger tag, which keeps the entries ascending as TIFF requires; the rest
    // move up by one. The entry itself reaches the file with the next TiffWriteDirectory.
    entry = std::upper_bound(dir.entries, end, tag,
                             [](uint16_t t, const TiffEntry& e) { return t < e.tag; });
    std::move_backward(entry, end, end + 1);
    ++dir.entryCount;
  }
  *entry = made;
  return TIFF_OK;
}

int TiffGetField(TiffDirectory& dir, uint16_t tag, uint32_t first, int32_t count,
                 size_t byteLimit, uint16_t* type, uint32_t* got, void* values) {
  const TiffEntry* entry = FindEntry(dir, tag);
  if (entry == nullptr) return TIFF_ERR_NO_FIELD;
  size_t size = static_cast<size_t>(TiffTypeSize(entry->type));
  if (size == 0) return TIFF_ERR_FORMAT;
  if (first >= entry->count) return TIFF_ERR_READ;
  size_t available = entry->count - first;
  size_t n = count < 0 ? available : std::min<size_t>(available, static_cast<size_t>(count));
  // Counts whole values that fit: a limit of 4 bytes gives no RATIONAL, and got then reports 0.
  n = std::min(n, byteLimit / size);
  auto* out = static_cast<uint8_t*>(values);
  // Inline values are already in host order in the table; the others are swapped after they are
  // read.
  if (IsInline(*entry)) {
    std::memcpy(out, entry->value + first * size, n * size);
  } else {
    int status = TiffSeek(dir, int64_t{EntryOffset(*entry)} + int64_t{first} * static_cast<int64_t>(size), TIFF_ERR_READ);
    if (status == TIFF_OK) status = TiffRead(dir, out, n * size, TIFF_ERR_READ);
    if (status != TIFF_OK) return status;
    if (TiffSwapped(dir)) TiffSwapUnits(out, n * size, TiffTypeUnit(entry->type));
  }
  if (type != nullptr) *type = entry->type;
  if (got != nullptr) *got = static_cast<uint32_t>(n);
  return TIFF_OK;
}

int TiffDeleteField(TiffDirectory& dir, uint16_t tag) {
  TiffEntry* entry = FindEntry(dir, tag);
  if (entry == nullptr) return TIFF_ERR_NO_FIELD;
  // Closes the gap and keeps the order. The file is not touched, so values stored outside the
  // entry stay there.
  std::move(entry + 1, dir.entries + dir.entryCount, entry);
  --dir.entryCount;
  return TIFF_OK;
}

namespace {

// Writes `count` values from value `first` on of an existing SHORT or LONG
// entry into the file in one piece, and into the table when they lie inline.
int UpdateValues(TiffDirectory& dir, uint16_t tag, uint32_t first, const uint32_t* values,
                 uint32_t count) {
  TiffEntry* entry = FindEntry(dir, tag);
  if (entry == nullptr) return TIFF_ERR_NO_FIELD;
  // Written as a subtraction because first + count could wrap.
  if (first >= entry->count || count > entry->count - first) return TIFF_ERR_READ;
  if (entry->type != TIFF_TYPE_SHORT && entry->type != TIFF_TYPE_LONG) return TIFF_ERR_FORMAT;
  size_t size = static_cast<size_t>(TiffTypeSize(entry->type));
  std::vector<uint8_t> bytes(size * count);
  for (uint32_t i = 0; i < count; ++i) {
    if (size == 2) {
      auto shortValue = static_cast<uint16_t>(values[i]);
      std::memcpy(bytes.data() + 2 * i, &shortValue, 2);
    } else {
      std::memcpy(bytes.data() + 4 * i, &values[i], 4);
    }
  }
  int64_t position;
  if (IsInline(*entry)) {
    // The table takes the bytes before the swap below, in host order.
    std::memcpy(entry->value + first * size, bytes.data(), bytes.size());
    // The value lies 8 bytes into its entry, after tag, type and count. For entry 5 of a directory
    // at 8 that is 8 + 2 + 60 + 8 = 78, so directoryOffset must already be set by a read or write.
    position = int64_t{dir.directoryOffset} + 2 + 12 * (entry - dir.entries) + 8;
  } else {
    position = int64_t{EntryOffset(*entry)};
  }
  position += static_cast<int64_t>(first * size);
  if (TiffSwapped(dir)) TiffSwapUnits(bytes.data(), bytes.size(), static_cast<int>(size));
  int status = TiffSeek(dir, position, TIFF_ERR_WRITE);
  return status == TIFF_OK ? TiffWrite(dir, bytes.data(), bytes.size()) : status;
}

}  // namespace

int TiffUpdateField(TiffDirectory& dir, uint16_t tag, uint32_t value, uint32_t index) {
  return UpdateValues(dir, tag, index, &value, 1);
}

int TiffUpdateFieldValues(TiffDirectory& dir, uint16_t tag, const uint32_t* values, uint32_t count) {
  // An empty list succeeds before the tag is looked up.
  return count == 0 ? TIFF_OK : UpdateValues(dir, tag, 0, values, count);
}

int TiffGetUnsigned(TiffDirectory& dir, uint16_t tag, uint32_t index, uint32_t& value) {
  uint8_t raw[4] = {0, 0, 0, 0};
  uint16_t type = 0;
  uint32_t got = 0;
  // The 4-byte limit keeps a larger type such as RATIONAL from overrunning raw: no value is copied
  // and the type check below refuses it. value changes just on success.
  int status = TiffGetField(dir, tag, index, 1, sizeof raw, &type, &got, raw);
  if (status != TIFF_OK) return status;
  if (type == TIFF_TYPE_BYTE) {
    value = raw[0];
  } else if (type == TIFF_TYPE_SHORT) {
    uint16_t shortValue;
    std::memcpy(&shortValue, raw, 2);
    value = shortValue;
  } else if (type == TIFF_TYPE_LONG) {
    std::memcpy(&value, raw, 4);
  } else {
    return TIFF_ERR_FORMAT;
  }
  return TIFF_OK;
}

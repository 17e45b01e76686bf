/*
 * Turns the first directory of a TIFF file into a bitmap, with the TIFF core doing the parsing and
 * decoding. Open has to succeed first: it fills the directory and entry table that the other
 * operations work from, and Close gives them up. Read and ReadRows share one path that checks the
 * format, copies the fields into the image, tests the file size, allocates, and decodes straight
 * into the image's buffer. The caller receives an image only when that whole path succeeds; for
 * bad strips or a bad colour map, the place is kept as text.
 */
#include "imaging/tiff/tiff_reader.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/bitmap_strip.h"
#include "imaging/tiff/m_file.h"

namespace {

// Indexed by the photometric value, 0 to 3. CheckFormat refuses other values, so it has to run
// before the lookup in ReadInto.
constexpr int16_t kPixelTypes[] = {BITMAPTYPE_GRAY, BITMAPTYPE_GRAY, BITMAPTYPE_RGB,
                                   BITMAPTYPE_PALETTE};

// Resolution and position units in an inch: ResolutionUnit 3 gives them per
// centimetre; 2 (inch) and 1 (no unit) are taken as they stand.
float UnitsPerInch(const TiffDirectory& dir) { return dir.resolutionUnit == 3 ? 2.54f : 1.0f; }

// SampleFormat 1, unsigned integers, is the only one the images hold; signed
// or floating-point samples would read as other values.
bool UnsignedSamples(TiffDirectory& dir) {
  const TiffEntry* entry = TiffFindEntry(dir, TIFF_TAG_SAMPLEFORMAT);
  // A file without the field gives count 0, skips the loop and passes as unsigned. A value that
  // cannot be read counts as unsupported.
  uint32_t count = entry == nullptr ? 0 : std::min<uint32_t>(entry->count, TIFF_MAX_SAMPLES);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t format = 0;
    if (TiffGetUnsigned(dir, TIFF_TAG_SAMPLEFORMAT, i, format) != TIFF_OK || format != 1) return false;
  }
  return true;
}

float Ratio(const uint32_t (&rational)[2]) {
  return static_cast<float>(rational[0]) / static_cast<float>(rational[1]);
}

// numerator / denominator of a RATIONAL field, false when absent or unusable.
bool GetRatio(TiffDirectory& dir, uint16_t tag, float& value) {
  uint32_t pair[2] = {0, 0};
  uint16_t type = 0;
  // `value` is written only on success, so a caller's default survives a missing field, another
  // type or a zero denominator.
  if (TiffGetField(dir, tag, 0, 1, sizeof pair, &type, nullptr, pair) != TIFF_OK ||
      type != TIFF_TYPE_RATIONAL || pair[1] == 0) {
    return false;
  }
  value = static_cast<float>(pair[0]) / static_cast<float>(pair[1]);
  return true;
}

// A palette of 2^bits entries from the ColorMap's thirds of red, green,
// blue. A palette image needs the whole map, as other readers require:
// TIFF_ERR_FORMAT when it is missing, of another type or too short.
int ReadPalette(TiffDirectory& dir, int32_t bits, MPalette& palette) {
  // CheckFormat has limited `bits` to 1, 4, 8 or 16, so this is at most 65536 colors.
  uint32_t colors = 1u << bits;
  const TiffEntry* entry = TiffFindEntry(dir, TIFF_TAG_COLORMAP);
  if (entry == nullptr || entry->type != TIFF_TYPE_SHORT || entry->count / 3 < colors) {
    return TIFF_ERR_FORMAT;
  }
  std::vector<uint16_t> map(3 * static_cast<size_t>(colors));
  for (uint32_t part = 0; part < 3; ++part) {
    // The thirds are spaced by the file's own count, while `map` is packed by `colors`. With 4
    // bits and a count of 768, 16 values each are read from 0, 256 and 512 and land at 0, 16 and
    // 32.
    int status = TiffGetField(dir, TIFF_TAG_COLORMAP, part * (entry->count / 3),
                              static_cast<int32_t>(colors), colors * sizeof(uint16_t), nullptr,
                              nullptr, map.data() + part * colors);
    if (status != TIFF_OK) return status;
  }
  palette.SetSize(static_cast<int32_t>(colors));
  for (uint32_t i = 0; i < colors; ++i) {
    palette.SetEntry(static_cast<int32_t>(i),
                     {1, static_cast<uint16_t>(i), map[i], map[colors + i], map[2 * colors + i]});
  }
  return TIFF_OK;
}

// The most bytes a byte of each compression can stand for: PackBits 2 bytes
// for 128, LZW at most about 1400 with its 12-bit codes.
uint64_t MaxExpansion(uint16_t compression) {
  switch (compression) {
    case TIFF_COMPRESSION_NONE:
      return 1;
    case TIFF_COMPRESSION_PACKBITS:
      return 64;
    default:
      return 2048;
  }
}

// False when the file is too small to hold the image's data at all, so that
// a few bytes cannot make us allocate a large image.
bool FileCanHold(MFile& file, uint16_t compression, uint64_t imageBytes) {
  // For example, a 1000-byte PackBits file passes for images up to 64000 bytes. The seek moves the
  // file position, which does no harm because the strip reading seeks for itself.
  int32_t size = 0;
  if (file.Seek(MFILE_SEEK_END, 0, &size) != MR_OKAY) return false;
  return uint64_t{static_cast<uint32_t>(size)} * MaxExpansion(compression) >= imageBytes;
}

// Photometric 0 stores white as 0. Complementing a byte inverts each sample at any supported
// depth: two 4-bit samples 0x3C become 0xC3, that is 15 minus each.
void InvertLines(MBitmap& image) {
  uint8_t* data = image.GetData();
  uint32_t size = image.GetDataSize();
  for (uint32_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(~data[i]);
}

}  // namespace

MTiffReader::~MTiffReader() = default;

void MTiffReader::SetFile(MFile* file) { m_file = file; }

// The directory's `entries` points into the table, so the two are dropped together. The file is
// not closed here; TiffClose has to come before.
void MTiffReader::Release() {
  m_dir.reset();
  m_table.reset();
}

MRESULT MTiffReader::Open() {
  if (m_file == nullptr) return MR_LOGIC_ERROR;
  m_file->SetCurrent();
  m_dir.reset(new (std::nothrow) TiffDirectory);
  // 4096 / 12 gives room for 341 entries.
  m_table.reset(new (std::nothrow) TiffEntry[TIFF_TABLE_SIZE / sizeof(TiffEntry)]);
  if (!m_dir || !m_table) {
    Release();
    return MR_OUT_OF_MEMORY;
  }
  int status = TiffOpen(*m_dir, m_file);
  // A failure in TiffOpen is reported as MR_FILE_NOT_FOUND, one in loading the directory as
  // MR_LOGIC_ERROR.
  MRESULT result = MR_FILE_NOT_FOUND;
  if (status == TIFF_OK) {
    TiffInitDirectory(*m_dir, m_table.get(), TIFF_TABLE_SIZE);
    status = TiffReadDirectory(*m_dir, 0);
    result = MR_LOGIC_ERROR;
  }
  if (status != TIFF_OK) {
    // After TIFF_ERR_OPEN there is no open file to close; other failures go through TiffClose
    // before the directory is freed.
    if (status != TIFF_ERR_OPEN) TiffClose(*m_dir);
    Release();
    return result;
  }
  return MR_OKAY;
}

MRESULT MTiffReader::Close() {
  if (!m_dir) return MR_LOGIC_ERROR;
  // The state is released even when closing fails, so a second Close returns MR_LOGIC_ERROR.
  int status = TiffClose(*m_dir);
  Release();
  return status == TIFF_OK ? MR_OKAY : MR_LOGIC_ERROR;
}

MRESULT MTiffReader::GetPosition(float* x, float* y) {
  if (!m_dir) return MR_LOGIC_ERROR;
  float xPosition = 0.0f;
  float yPosition = 0.0f;
  // Y counts only when X is usable; without X the origin is 0, 0.
  if (GetRatio(*m_dir, TIFF_TAG_XPOSITION, xPosition)) {
    GetRatio(*m_dir, TIFF_TAG_YPOSITION, yPosition);
  } else {
    xPosition = 0.0f;
  }
  // Positions are lengths and are divided, while ReadInto multiplies resolutions: 5.08 cm is 2
  // inches, but 100 dots per cm are 254 per inch.
  if (x != nullptr) *x = xPosition / UnitsPerInch(*m_dir);
  if (y != nullptr) *y = yPosition / UnitsPerInch(*m_dir);
  return MR_OKAY;
}

// Only images an MBitmap can hold: one or three samples of one depth, chunky.
MRESULT MTiffReader::CheckFormat() const {
  const TiffDirectory& dir = *m_dir;
  if (dir.photometric < 0 || dir.photometric > 3 || !UnsignedSamples(*m_dir)) return MR_NOT_SUPPORTED;
  int samples = dir.photometric == 2 ? 3 : 1;
  if (dir.samplesPerPixel != samples || (samples > 1 && dir.planarConfig != 1)) {
    return MR_NOT_SUPPORTED;
  }
  int16_t bits = dir.bitsPerSample[0];
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16) return MR_NOT_SUPPORTED;
  for (int i = 1; i < samples; ++i) {
    if (dir.bitsPerSample[i] != bits) return MR_NOT_SUPPORTED;
  }
  // The product is taken in 64 bits: 65536 bytes by 65536 lines would wrap to 0 in 32 bits and
  // pass.
  if (uint64_t{static_cast<uint32_t>(dir.rowBytes)} * static_cast<uint32_t>(dir.imageLength) >
      kMaxImageBytes) {
    return MR_OUT_OF_MEMORY;
  }
  return MR_OKAY;
}

MRESULT MTiffReader::ReadInto(MBitmap& image, int32_t lines) {
  TiffDirectory& dir = *m_dir;
  m_errorPlace.clear();
  MRESULT result = CheckFormat();
  if (result != MR_OKAY) return result;
  int16_t bits = dir.bitsPerSample[0];
  image.SetPixelType(kPixelTypes[dir.photometric]);
  image.SetBitsPerSample(bits);
  image.SetXResolution(Ratio(dir.xResolution) * UnitsPerInch(dir));
  image.SetYResolution(Ratio(dir.yResolution) * UnitsPerInch(dir));
  image.SetWidth(dir.imageWidth);
  image.SetHeight(dir.imageLength);
  image.SetAlignment(LINEALIGN_BYTE);
  if (dir.photometric == 3) {
    MPalette palette;
    if (ReadPalette(dir, bits, palette) != TIFF_OK) {
      m_errorPlace = "ColorMap";
      return MR_FILE_READ_ERROR;
    }
    image.SetPalette(palette);
  }
  float x = 0.0f;
  float y = 0.0f;
  GetPosition(&x, &y);
  image.SetXOrigin(x);
  image.SetYOrigin(y);
  // Lines are decoded directly into the image, so its line size must equal the directory's, or
  // rows would land in the wrong place.
  if (image.GetBytesPerLine() != dir.rowBytes) return MR_NOT_SUPPORTED;
  // Counts the full image even when fewer `lines` are wanted, since the image has the full height.
  uint64_t wanted = uint64_t{static_cast<uint32_t>(dir.rowBytes)} * static_cast<uint32_t>(dir.imageLength);
  if (!FileCanHold(*m_file, dir.compression, wanted)) return MR_FILE_READ_ERROR;
  if (image.AllocateData() != MR_OKAY) return MR_OUT_OF_MEMORY;
  if (TiffReadRows(dir, 0, 0, lines, image.GetData(), image.GetBytesPerLine()) != TIFF_OK) {
    // PrepareCodec keeps an existing codec, so it is dropped after success and failure alike to
    // let the next transfer start with a new one.
    dir.codec.reset();
    // Stays -1 when the transfer was refused before any strip was read; the place is then left
    // empty.
    if (dir.failedStrip >= 0) {
      m_errorPlace = "strip " + std::to_string(dir.failedStrip) + ", line " + std::to_string(dir.failedLine);
    }
    return MR_FILE_READ_ERROR;
  }
  dir.codec.reset();
  if (dir.photometric == 0) InvertLines(image);
  return MR_OKAY;
}

MRESULT MTiffReader::Read(MBitmap** out) {
  if (out == nullptr || !m_dir) return MR_LOGIC_ERROR;
  *out = nullptr;
  std::unique_ptr<MBitmap> image(new (std::nothrow) MBitmap);
  if (!image) return MR_OUT_OF_MEMORY;
  MRESULT result = ReadInto(*image, m_dir->imageLength);
  // Ownership passes to the caller only here; on failure the partly filled image is freed and
  // `*out` stays null.
  if (result == MR_OKAY) *out = image.release();
  return result;
}

MRESULT MTiffReader::ReadRows(MBitmapStrip** out, int32_t lines) {
  if (out == nullptr || !m_dir) return MR_LOGIC_ERROR;
  *out = nullptr;
  std::unique_ptr<MBitmapStrip> strip(new (std::nothrow) MBitmapStrip);
  if (!strip) return MR_OUT_OF_MEMORY;
  strip->SetFirstLine(0);
  strip->SetFullHeight(m_dir->imageLength);
  // The clamp matters because TiffReadRows refuses a range beyond the image: asking for 500 lines
  // of a 200-line image reads 200.
  MRESULT result = ReadInto(*strip, std::clamp(lines, 0, m_dir->imageLength));
  if (result == MR_OKAY) *out = strip.release();
  return result;
}

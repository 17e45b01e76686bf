#include "imaging/tiff/tiff_writer.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/tiff/disk_file.h"
#include "platform/file_system.h"

namespace {

constexpr uint32_t kPositionScale = 32768;
constexpr int32_t kCompressedStripBytes = 4096;
// WhiteIsZero lines are inverted into a scratch buffer of about this size,
// whole strips where they fit, on their way out.
constexpr int32_t kScratchBytes = 256 * 1024;

// The nearest value an unsigned 32-bit number can carry, truncated: values
// below 0 become 0, values beyond the range its largest value, NaN 0. A
// RATIONAL cannot carry more, and a wrapped value would be a wrong position.
uint32_t NearestUnsigned(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 4294967295.0) return 0xFFFFFFFF;
  return static_cast<uint32_t>(value);
}

// Positions below 32768 inches keep 15 fractional bits.
void ToRational(float value, uint32_t (&rational)[2]) {
  if (!(value >= 32768.0f)) {
    rational[0] = NearestUnsigned(double{value} * kPositionScale);
    rational[1] = kPositionScale;
  } else {
    rational[0] = NearestUnsigned(value);
    rational[1] = 1;
  }
}

int16_t PhotometricOf(const MBitmap& image) {
  switch (image.GetPixelType()) {
    case BITMAPTYPE_RGB:
      return 2;
    case BITMAPTYPE_PALETTE:
      return 3;
    default:
      return image.GetBitsPerSample() == 1 ? 0 : 1;
  }
}

// All red values, then all green, then all blue, of a map of `colors`
// entries: each palette entry goes to the place its index names; entries
// whose index lies outside the map are left out, places no entry names are 0.
std::vector<uint16_t> ColorMapOf(const MBitmap& image, int32_t colors) {
  std::vector<uint16_t> map(3 * static_cast<size_t>(colors), 0);
  MPalette palette;
  image.GetPalette(palette);
  for (int32_t i = 0; i < palette.GetSize(); ++i) {
    MPaletteEntry entry;
    palette.GetEntry(i, entry);
    if (entry.index >= colors) continue;
    map[entry.index] = entry.red;
    map[static_cast<size_t>(colors) + entry.index] = entry.green;
    map[2 * static_cast<size_t>(colors) + entry.index] = entry.blue;
  }
  return map;
}

// What Write can check before anything reaches the file.
MRESULT CheckWritable(const MBitmap* image, uint16_t compression) {
  if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0 ||
      !image->HoldsLines()) {
    return MR_LOGIC_ERROR;
  }
  if (image->GetPixelType() == BITMAPTYPE_XRGB) return MR_INVALID_PIXEL_TYPE;
  if (image->GetBitsPerSample() < 0) return MR_INVALID_SAMPLE_DEPTH;
  if (compression != TIFF_COMPRESSION_NONE && compression != TIFF_COMPRESSION_LZW &&
      compression != TIFF_COMPRESSION_PACKBITS) {
    return MR_NOT_SUPPORTED;
  }
  return MR_OKAY;
}

}  // namespace

MTiffWriter::~MTiffWriter() = default;

void MTiffWriter::SetFile(MFile* file) { m_file = file; }

void MTiffWriter::SetCompression(uint16_t compression) { m_compression = compression; }

MRESULT MTiffWriter::Open() {
  if (m_file == nullptr) return MR_LOGIC_ERROR;
  m_file->SetCurrent();
  m_dir.reset(new (std::nothrow) TiffDirectory);
  if (!m_dir) return MR_OUT_OF_MEMORY;
  m_file->SetFormatCode(FILEFORMAT_TIFF);
  if (TiffCreate(*m_dir, m_file, TIFF_LITTLE_ENDIAN) != TIFF_OK) {
    m_dir.reset();
    return MR_FILE_NOT_FOUND;
  }
  m_table.reset(new (std::nothrow) TiffEntry[TIFF_TABLE_SIZE / sizeof(TiffEntry)]);
  if (!m_table) {
    TiffClose(*m_dir);
    m_dir.reset();
    return MR_OUT_OF_MEMORY;
  }
  TiffInitDirectory(*m_dir, m_table.get(), TIFF_TABLE_SIZE);
  return MR_OKAY;
}

MRESULT MTiffWriter::Close() {
  if (!m_dir) return MR_LOGIC_ERROR;
  // The strip tables still to be written go out here: a failure means a broken file.
  int status = TiffClose(*m_dir);
  m_dir.reset();
  m_table.reset();
  return status == TIFF_OK ? MR_OKAY : MR_DISK_FULL;
}

MRESULT MTiffWriter::SetPosition(float x, float y) {
  if (!m_dir) return MR_LOGIC_ERROR;
  uint32_t xPosition[2];
  uint32_t yPosition[2];
  ToRational(x, xPosition);
  ToRational(y, yPosition);
  if (TiffSetField(*m_dir, TIFF_TAG_XPOSITION, TIFF_TYPE_RATIONAL, xPosition, 1) != TIFF_OK ||
      TiffSetField(*m_dir, TIFF_TAG_YPOSITION, TIFF_TYPE_RATIONAL, yPosition, 1) != TIFF_OK) {
    return MR_DISK_FULL;
  }
  return MR_OKAY;
}

MRESULT MTiffWriter::Write(MBitmap* image) {
  if (!m_dir) return MR_LOGIC_ERROR;
  MRESULT result = CheckWritable(image, m_compression);
  if (result == MR_OKAY) result = WriteDirectoryFor(*image);
  return result == MR_OKAY ? WritePixels(*image) : result;
}

// Each image starts from an empty table, so that nothing of the image before
// (a colour map, the planar configuration) reaches its directory.
MRESULT MTiffWriter::WriteDirectoryFor(MBitmap& image) {
  TiffDirectory& dir = *m_dir;
  TiffInitDirectory(dir, m_table.get(), TIFF_TABLE_SIZE);
  dir.imageWidth = image.GetWidth();
  dir.imageLength = image.GetHeight();
  dir.samplesPerPixel = static_cast<int16_t>(image.GetSamplesPerPixel());
  dir.bitsPerPixel = static_cast<int16_t>(image.GetBitsPerPixel());
  dir.xResolution[0] = NearestUnsigned(image.GetXResolution());
  dir.yResolution[0] = NearestUnsigned(image.GetYResolution());
  std::fill_n(dir.bitsPerSample, TIFF_MAX_SAMPLES, static_cast<int16_t>(image.GetBitsPerSample()));
  dir.compression = m_compression;
  dir.photometric = PhotometricOf(image);
  dir.rowBytes = (dir.bitsPerPixel * dir.imageWidth + 7) / 8;
  dir.rowsPerStrip = m_compression == TIFF_COMPRESSION_NONE
                         ? dir.imageLength
                         : std::min(std::max(kCompressedStripBytes / dir.rowBytes, 1), dir.imageLength);
  int status = TIFF_OK;
  // Readers require the map at every depth.
  if (image.GetPixelType() == BITMAPTYPE_PALETTE) {
    std::vector<uint16_t> map = ColorMapOf(image, 1 << image.GetBitsPerSample());
    status = TiffSetField(dir, TIFF_TAG_COLORMAP, TIFF_TYPE_SHORT, map.data(),
                          static_cast<uint32_t>(map.size()));
  }
  if (status != TIFF_OK || SetPosition(image.GetXOrigin(), image.GetYOrigin()) != MR_OKAY ||
      TiffWriteDirectory(dir) != TIFF_OK) {
    return MR_DISK_FULL;
  }
  return MR_OKAY;
}

// The lines go out from the caller's buffer as they are; WhiteIsZero lines
// go inverted through a scratch buffer. The caller's image is never touched.
MRESULT MTiffWriter::WritePixels(const MBitmap& image) {
  TiffDirectory& dir = *m_dir;
  const int32_t height = image.GetHeight();
  const int32_t stride = image.GetBytesPerLine();
  int status = TIFF_OK;
  if (dir.photometric != 0) {
    status = TiffWriteRows(dir, 0, 0, height, image.GetData(), stride);
  } else {
    const auto rowBytes = static_cast<size_t>(dir.rowBytes);
    int32_t group = std::max(kScratchBytes / dir.rowBytes, 1);
    if (group > dir.rowsPerStrip) group -= group % dir.rowsPerStrip;
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[rowBytes * static_cast<size_t>(group)]);
    if (!scratch) status = TIFF_ERR_WRITE;
    for (int32_t first = 0; first < height && status == TIFF_OK; first += group) {
      const int32_t lines = std::min(group, height - first);
      for (int32_t i = 0; i < lines; ++i) {
        const uint8_t* from = image.GetData() + static_cast<size_t>(first + i) * static_cast<size_t>(stride);
        uint8_t* to = scratch.get() + static_cast<size_t>(i) * rowBytes;
        for (size_t x = 0; x < rowBytes; ++x) to[x] = static_cast<uint8_t>(~from[x]);
      }
      status = TiffWriteRows(dir, 0, first, lines, scratch.get(), dir.rowBytes);
    }
  }
  dir.codec.reset();
  dir.stripSink.reset();
  return status == TIFF_OK ? MR_OKAY : MR_DISK_FULL;
}

MRESULT SaveBitmapAsTiff(const char* path, MBitmap* image) {
  MRESULT result = CheckWritable(image, TIFF_COMPRESSION_NONE);
  if (result != MR_OKAY) return result;
  // Written beside the old file and moved over it when complete.
  platform::FileReplacement replacement(path != nullptr ? path : "");
  if (!replacement.Begin()) return MR_FILE_NOT_FOUND;
  MDiskFile file(replacement.TempPath().c_str());
  MTiffWriter writer(&file);
  result = writer.Open();
  if (result != MR_OKAY) return result;
  result = writer.Write(image);
  MRESULT closed = writer.Close();
  if (result == MR_OKAY) result = closed;
  if (result == MR_OKAY && !replacement.Commit()) result = MR_DISK_FULL;
  return result;
}

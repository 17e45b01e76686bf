#include "imaging/tiff/tiff_writer.h"

#include <algorithm>
#include <new>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/tiff/disk_file.h"

namespace {

constexpr uint32_t kPositionScale = 32768;
constexpr int32_t kCompressedStripBytes = 4096;

// Positions below 32768 inches keep 15 fractional bits.
void ToRational(float value, uint32_t (&rational)[2]) {
  if (value < 32768.0f) {
    rational[0] = static_cast<uint32_t>(static_cast<int64_t>(value * kPositionScale));
    rational[1] = kPositionScale;
  } else {
    rational[0] = static_cast<uint32_t>(static_cast<int64_t>(value));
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

// All red values, then all green, then all blue, of a 16 or 256-entry map.
std::vector<uint16_t> ColorMapOf(const MBitmap& image, int32_t colors) {
  std::vector<uint16_t> map(3 * static_cast<size_t>(colors), 0);
  MPalette palette;
  image.GetPalette(palette);
  for (int32_t i = 0; i < palette.GetSize() && i < colors; ++i) {
    MPaletteEntry entry;
    palette.GetEntry(i, entry);
    map[static_cast<size_t>(i)] = entry.red;
    map[static_cast<size_t>(colors + i)] = entry.green;
    map[static_cast<size_t>(2 * colors + i)] = entry.blue;
  }
  return map;
}

void InvertLines(MBitmap& image) {
  uint8_t* data = image.GetData();
  uint32_t size = image.GetDataSize();
  for (uint32_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(~data[i]);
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
  TiffClose(*m_dir);
  m_dir.reset();
  m_table.reset();
  return MR_OKAY;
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
  if (image == nullptr || !image->IsAllocated() || image->GetWidth() <= 0 ||
      image->GetHeight() <= 0) {
    return MR_LOGIC_ERROR;
  }
  if (image->GetPixelType() == BITMAPTYPE_XRGB) return MR_INVALID_PIXEL_TYPE;
  if (image->GetBitsPerSample() < 0) return MR_INVALID_SAMPLE_DEPTH;
  if (m_compression != TIFF_COMPRESSION_NONE && m_compression != TIFF_COMPRESSION_LZW &&
      m_compression != TIFF_COMPRESSION_PACKBITS) {
    return MR_NOT_SUPPORTED;
  }
  MRESULT result = WriteDirectoryFor(*image);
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
  dir.xResolution[0] = static_cast<uint32_t>(static_cast<int64_t>(image.GetXResolution()));
  dir.yResolution[0] = static_cast<uint32_t>(static_cast<int64_t>(image.GetYResolution()));
  std::fill_n(dir.bitsPerSample, TIFF_MAX_SAMPLES, static_cast<int16_t>(image.GetBitsPerSample()));
  dir.compression = m_compression;
  dir.photometric = PhotometricOf(image);
  dir.rowBytes = (dir.bitsPerPixel * dir.imageWidth + 7) / 8;
  dir.rowsPerStrip = m_compression == TIFF_COMPRESSION_NONE
                         ? dir.imageLength
                         : std::min(std::max(kCompressedStripBytes / dir.rowBytes, 1), dir.imageLength);
  int status = TIFF_OK;
  int32_t bits = image.GetBitsPerSample();
  if (image.GetPixelType() == BITMAPTYPE_PALETTE && (bits == 4 || bits == 8)) {
    std::vector<uint16_t> map = ColorMapOf(image, 1 << bits);
    status = TiffSetField(dir, TIFF_TAG_COLORMAP, TIFF_TYPE_SHORT, map.data(),
                          static_cast<uint32_t>(map.size()));
  }
  if (status != TIFF_OK || SetPosition(image.GetXOrigin(), image.GetYOrigin()) != MR_OKAY ||
      TiffWriteDirectory(dir) != TIFF_OK) {
    return MR_DISK_FULL;
  }
  return MR_OKAY;
}

// The lines go out as one unpadded run; a WhiteIsZero image is inverted for
// the transfer. The caller's image is always left as it was.
MRESULT MTiffWriter::WritePixels(MBitmap& image) {
  int32_t alignment = image.GetAlignment();
  image.SetAlignment(LINEALIGN_BYTE);
  bool invert = m_dir->photometric == 0;
  if (invert) InvertLines(image);
  int status = TiffWriteRows(*m_dir, 0, 0, image.GetHeight(), image.GetData(),
                             image.GetBytesPerLine());
  if (invert) InvertLines(image);
  image.SetAlignment(alignment);
  m_dir->codec.reset();
  return status == TIFF_OK ? MR_OKAY : MR_DISK_FULL;
}

MRESULT SaveBitmapAsTiff(const char* path, MBitmap* image) {
  MDiskFile file(path);
  MTiffWriter writer(&file);
  MRESULT result = writer.Open();
  if (result != MR_OKAY) return result;
  result = writer.Write(image);
  writer.Close();
  return result;
}

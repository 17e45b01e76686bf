// Lines in strips: TiffWriteRows and TiffReadRows of the TIFF core.
#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "imaging/tiff/codec.h"
#include "imaging/tiff/m_file.h"
#include "imaging/tiff/tiff_directory.h"
#include "imaging/tiff/detail/tiff_io.h"

namespace {

// Encoded strip data appended to the file, counted for StripByteCounts.
class StripSink : public ByteSink {
 public:
  explicit StripSink(TiffDirectory& dir) : m_dir(dir) {}
  int Put(const uint8_t* data, size_t size) override {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max() - m_dir.stripBytes)) {
      return TIFF_ERR_WRITE;
    }
    m_dir.stripBytes += static_cast<int32_t>(size);
    return TiffWrite(m_dir, data, size);
  }

 private:
  TiffDirectory& m_dir;
};

void ReverseBits(uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    unsigned b = data[i];
    b = (b & 0xF0) >> 4 | (b & 0x0F) << 4;
    b = (b & 0xCC) >> 2 | (b & 0x33) << 2;
    data[i] = static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
  }
}

// FillOrder 2: the first pixel of each byte is in its lowest bit. The bytes
// of such strips are mirrored before they are decoded, as other readers do.
bool LowBitFirst(TiffDirectory& dir) {
  uint32_t order = 1;
  return TiffFindEntry(dir, TIFF_TAG_FILLORDER) != nullptr &&
         TiffGetUnsigned(dir, TIFF_TAG_FILLORDER, 0, order) == TIFF_OK && order == 2;
}

// A strip's encoded data read from the file in blocks; the first block is
// sized by the strip's byte count when the file gives one.
class StripSource : public ByteSource {
 public:
  static constexpr size_t kMaxBlock = 1 << 20;
  static constexpr size_t kMinBlock = 4096;

  StripSource(TiffDirectory& dir, size_t sizeHint, bool mirrored)
      : m_dir(dir), m_blockSize(std::clamp(sizeHint, kMinBlock, kMaxBlock)), m_mirrored(mirrored) {}

  bool Next(const uint8_t*& data, size_t& size) override {
    if (!m_block) m_block.reset(new (std::nothrow) uint8_t[m_blockSize]);
    if (!m_block) return false;
    size_t got = 0;
    if (TiffReadSome(m_dir, m_block.get(), m_blockSize, got) != TIFF_OK || got == 0) return false;
    if (m_mirrored) ReverseBits(m_block.get(), got);
    data = m_block.get();
    size = got;
    return true;
  }

 private:
  TiffDirectory& m_dir;
  size_t m_blockSize;
  bool m_mirrored;
  std::unique_ptr<uint8_t[]> m_block;
};

struct StripLayout {
  int32_t rowsPerStrip;
  int32_t stripsPerPlane;
};

StripLayout Layout(const TiffDirectory& dir) {
  int32_t rows = dir.rowsPerStrip <= 0 || dir.rowsPerStrip > dir.imageLength ? dir.imageLength
                                                                            : dir.rowsPerStrip;
  rows = std::max(rows, 1);
  return {rows, (dir.imageLength + rows - 1) / rows};
}

uint16_t Predictor(TiffDirectory& dir) {
  uint32_t value = 1;
  if (TiffFindEntry(dir, TIFF_TAG_PREDICTOR) == nullptr) return 1;
  if (TiffGetUnsigned(dir, TIFF_TAG_PREDICTOR, 0, value) != TIFF_OK) return 0;
  return static_cast<uint16_t>(value);
}

bool AllSamplesAre(const TiffDirectory& dir, int bits) {
  for (int i = 0; i < dir.samplesPerPixel && i < TIFF_MAX_SAMPLES; ++i) {
    if (dir.bitsPerSample[i] != bits) return false;
  }
  return true;
}

// The strip codec of the directory's compression, made once per transfer.
int PrepareCodec(TiffDirectory& dir) {
  if (dir.compression == TIFF_COMPRESSION_NONE) return TIFF_OK;
  // Only LZW takes a predictor; other coders ignore the field, as other readers do.
  uint16_t predictor = dir.compression == TIFF_COMPRESSION_LZW ? Predictor(dir) : 1;
  if (predictor == 2 && !AllSamplesAre(dir, 8)) return TIFF_ERR_UNSUPPORTED;
  if (!dir.codec) {
    int samples = dir.planarConfig == 2 ? 1 : dir.samplesPerPixel;
    dir.codec = MakeCodec(dir.compression, predictor, samples, static_cast<size_t>(dir.rowBytes));
  }
  return dir.codec ? TIFF_OK : TIFF_ERR_UNSUPPORTED;
}

int CheckLines(const TiffDirectory& dir, int plane, int32_t firstLine, int32_t lines,
               int32_t stride) {
  int planes = dir.planarConfig == 2 ? dir.samplesPerPixel : 1;
  if (plane < 0 || plane >= planes || firstLine < 0 || lines < 0 ||
      firstLine > dir.imageLength - lines || (lines > 1 && stride < dir.rowBytes)) {
    return TIFF_ERR_FORMAT;
  }
  return TIFF_OK;
}

// 16-bit samples of big-endian files become the images' little-endian words.
void FixSampleOrder(const TiffDirectory& dir, uint8_t* row) {
  if (dir.byteOrder == TIFF_BIG_ENDIAN && AllSamplesAre(dir, 16)) {
    TiffSwapUnits(row, static_cast<size_t>(dir.rowBytes), 2);
  }
}

int WriteUncompressed(StripSink& sink, size_t rowBytes, const uint8_t* data, int32_t lines,
                      int32_t stride) {
  if (static_cast<size_t>(stride) == rowBytes || lines == 1) {
    return sink.Put(data, rowBytes * static_cast<size_t>(lines));
  }
  for (int32_t i = 0; i < lines; ++i) {
    int status = sink.Put(data + static_cast<size_t>(i) * static_cast<size_t>(stride), rowBytes);
    if (status != TIFF_OK) return status;
  }
  return TIFF_OK;
}

int BeginStrip(TiffDirectory& dir, int32_t strip, StripSink& sink) {
  uint32_t offset = 0;
  int status = TiffSeekEnd(dir, offset, TIFF_ERR_WRITE);
  if (status == TIFF_OK) status = TiffUpdateField(dir, TIFF_TAG_STRIPOFFSETS, offset, static_cast<uint32_t>(strip));
  if (status == TIFF_OK) status = TiffSeekEnd(dir, offset, TIFF_ERR_WRITE);
  dir.stripBytes = 0;
  if (status == TIFF_OK && dir.codec) status = dir.codec->BeginStrip(sink);
  return status;
}

int EndStrip(TiffDirectory& dir, int32_t strip) {
  int status = dir.codec ? dir.codec->EndStrip() : TIFF_OK;
  if (status == TIFF_OK) {
    status = TiffUpdateField(dir, TIFF_TAG_STRIPBYTECOUNTS, static_cast<uint32_t>(dir.stripBytes),
                             static_cast<uint32_t>(strip));
  }
  return status;
}

int StripOffset(TiffDirectory& dir, int32_t strip, uint32_t& offset) {
  return TiffGetUnsigned(dir, TIFF_TAG_STRIPOFFSETS, static_cast<uint32_t>(strip), offset);
}

// The strip's byte count when the file has a usable one, else 0.
size_t StripSizeHint(TiffDirectory& dir, int32_t strip) {
  uint32_t count = 0;
  if (TiffFindEntry(dir, TIFF_TAG_STRIPBYTECOUNTS) == nullptr ||
      TiffGetUnsigned(dir, TIFF_TAG_STRIPBYTECOUNTS, static_cast<uint32_t>(strip), count) != TIFF_OK) {
    return 0;
  }
  return count;
}

int ReadUncompressed(TiffDirectory& dir, uint32_t offset, int32_t rowInStrip, int32_t lines,
                     uint8_t* data, int32_t stride) {
  size_t rowBytes = static_cast<size_t>(dir.rowBytes);
  int64_t start = int64_t{offset} + int64_t{rowInStrip} * dir.rowBytes;
  int status = TiffSeek(dir, start, TIFF_ERR_READ);
  if (status != TIFF_OK) return status;
  if (static_cast<size_t>(stride) == rowBytes || lines == 1) {
    return TiffRead(dir, data, rowBytes * static_cast<size_t>(lines), TIFF_ERR_READ);
  }
  for (int32_t i = 0; i < lines && status == TIFF_OK; ++i) {
    status = TiffRead(dir, data + static_cast<size_t>(i) * static_cast<size_t>(stride), rowBytes,
                      TIFF_ERR_READ);
  }
  return status;
}

// Decodes the strip from its start up to the last line wanted; lines before
// the first one wanted go to a scratch buffer.
int ReadCompressed(TiffDirectory& dir, int32_t strip, uint32_t offset, int32_t rowInStrip,
                   int32_t lines, uint8_t* data, int32_t stride) {
  size_t rowBytes = static_cast<size_t>(dir.rowBytes);
  // The byte count is looked up before the seek: it may lie elsewhere in the file.
  StripSource source(dir, StripSizeHint(dir, strip), LowBitFirst(dir));
  int status = TiffSeek(dir, offset, TIFF_ERR_READ);
  if (status != TIFF_OK) return status;
  if (rowInStrip == 0 && (static_cast<size_t>(stride) == rowBytes || lines == 1)) {
    return dir.codec->DecodeStrip(source, data, rowBytes * static_cast<size_t>(lines));
  }
  size_t rows = static_cast<size_t>(rowInStrip) + static_cast<size_t>(lines);
  std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[rows * rowBytes]);
  if (!scratch) return TIFF_ERR_READ;
  status = dir.codec->DecodeStrip(source, scratch.get(), rows * rowBytes);
  for (int32_t i = 0; i < lines && status == TIFF_OK; ++i) {
    std::copy_n(scratch.get() + (static_cast<size_t>(rowInStrip) + static_cast<size_t>(i)) * rowBytes,
                rowBytes, data + static_cast<size_t>(i) * static_cast<size_t>(stride));
  }
  return status;
}

}  // namespace

int TiffWriteRows(TiffDirectory& dir, int plane, int32_t firstLine, int32_t lines,
                  const uint8_t* data, int32_t stride) {
  if (dir.file == nullptr) return TIFF_ERR_NO_FILE;
  int status = CheckLines(dir, plane, firstLine, lines, stride);
  if (status == TIFF_OK) status = PrepareCodec(dir);
  if (status != TIFF_OK) return status;
  StripLayout layout = Layout(dir);
  StripSink sink(dir);
  uint32_t end = 0;
  status = TiffSeekEnd(dir, end, TIFF_ERR_WRITE);
  for (int32_t line = firstLine; line < firstLine + lines && status == TIFF_OK;) {
    int32_t strip = plane * layout.stripsPerPlane + line / layout.rowsPerStrip;
    int32_t stripEnd = std::min((line / layout.rowsPerStrip + 1) * layout.rowsPerStrip, dir.imageLength);
    int32_t take = std::min(firstLine + lines, stripEnd) - line;
    dir.rowInStrip = line % layout.rowsPerStrip;
    if (dir.rowInStrip == 0) status = BeginStrip(dir, strip, sink);
    const uint8_t* rows = data + static_cast<size_t>(line - firstLine) * static_cast<size_t>(stride);
    if (status == TIFF_OK && dir.compression == TIFF_COMPRESSION_NONE) {
      status = WriteUncompressed(sink, static_cast<size_t>(dir.rowBytes), rows, take, stride);
    }
    for (int32_t i = 0; i < take && status == TIFF_OK && dir.codec; ++i) {
      status = dir.codec->EncodeRow(rows + static_cast<size_t>(i) * static_cast<size_t>(stride),
                                    static_cast<size_t>(dir.rowBytes));
    }
    line += take;
    dir.rowInStrip += take;
    if (status == TIFF_OK && line == stripEnd) status = EndStrip(dir, strip);
  }
  return status;
}

int TiffReadRows(TiffDirectory& dir, int plane, int32_t firstLine, int32_t lines, uint8_t* data,
                 int32_t stride) {
  if (dir.file == nullptr) return TIFF_ERR_NO_FILE;
  int status = CheckLines(dir, plane, firstLine, lines, stride);
  if (status == TIFF_OK) status = PrepareCodec(dir);
  if (status != TIFF_OK) return status;
  StripLayout layout = Layout(dir);
  bool mirrored = dir.compression == TIFF_COMPRESSION_NONE && LowBitFirst(dir);
  for (int32_t line = firstLine; line < firstLine + lines && status == TIFF_OK;) {
    int32_t strip = plane * layout.stripsPerPlane + line / layout.rowsPerStrip;
    int32_t rowInStrip = line % layout.rowsPerStrip;
    int32_t take = std::min(firstLine + lines - line, layout.rowsPerStrip - rowInStrip);
    uint8_t* rows = data + static_cast<size_t>(line - firstLine) * static_cast<size_t>(stride);
    uint32_t offset = 0;
    status = StripOffset(dir, strip, offset);
    if (status == TIFF_OK) {
      status = dir.compression == TIFF_COMPRESSION_NONE
                   ? ReadUncompressed(dir, offset, rowInStrip, take, rows, stride)
                   : ReadCompressed(dir, strip, offset, rowInStrip, take, rows, stride);
    }
    for (int32_t i = 0; i < take && status == TIFF_OK; ++i) {
      uint8_t* row = rows + static_cast<size_t>(i) * static_cast<size_t>(stride);
      if (mirrored) ReverseBits(row, static_cast<size_t>(dir.rowBytes));
      FixSampleOrder(dir, row);
    }
    line += take;
  }
  return status;
}

// Lines in strips: TiffWriteRows and TiffReadRows of the TIFF core.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "imaging/tiff/codec.h"
#include "imaging/tiff/detail/tiff_io.h"
#include "imaging/tiff/m_file.h"
#include "imaging/tiff/tiff_directory.h"

namespace {

// The strips of the image being written. A strip's data are collected and
// appended to the file in one write when the strip ends (very large strips
// in pieces); the offsets and byte counts are kept here and written into
// their tables once, when the last strip is done. The end of the file is
// looked up once per call of TiffWriteRows and then followed, so a strip
// costs one write, whatever the codec hands over in between.
class StripWriter : public ByteSink {
 public:
  static constexpr size_t kBufferBytes = 256 * 1024;

  StripWriter(TiffDirectory& dir, int32_t strips)
      : m_dir(dir), m_offsets(static_cast<size_t>(strips)), m_counts(static_cast<size_t>(strips)) {}

  int Put(const uint8_t* data, size_t size) override {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max() - m_dir.stripBytes)) {
      return TIFF_ERR_WRITE;
    }
    m_dir.stripBytes += static_cast<int32_t>(size);
    if (m_pending.size() + size > kBufferBytes) {
      int status = Flush();
      if (status != TIFF_OK) return status;
      if (size >= kBufferBytes) return Append(data, size);
    }
    m_pending.insert(m_pending.end(), data, data + size);
    return TIFF_OK;
  }

  // Other calls may have moved the file position or appended since.
  void Resume() { m_endKnown = false; }

  void BeginStrip(int32_t strip) {
    m_strip = static_cast<size_t>(strip);
    m_placed = false;
    m_dir.stripBytes = 0;
  }

  int EndStrip() {
    int status = Flush();
    // A strip without data still gets its place.
    if (status == TIFF_OK && !m_placed) status = Append(nullptr, 0);
    if (status != TIFF_OK) return status;
    m_counts[m_strip] = static_cast<uint32_t>(m_dir.stripBytes);
    ++m_ended;
    return m_ended == m_offsets.size() ? WriteTables() : TIFF_OK;
  }

  // The tables of the strips ended so far, unless they are written already.
  int WriteTables() {
    if (m_ended == 0 || m_tablesWritten) return TIFF_OK;
    m_tablesWritten = true;
    m_endKnown = false;
    auto count = static_cast<uint32_t>(m_offsets.size());
    int status = TiffUpdateFieldValues(m_dir, TIFF_TAG_STRIPOFFSETS, m_offsets.data(), count);
    if (status != TIFF_OK) return status;
    return TiffUpdateFieldValues(m_dir, TIFF_TAG_STRIPBYTECOUNTS, m_counts.data(), count);
  }

 private:
  int Flush() {
    int status = m_pending.empty() ? TIFF_OK : Append(m_pending.data(), m_pending.size());
    m_pending.clear();
    return status;
  }

  // Appends to the file; the strip starts where its first bytes land.
  int Append(const uint8_t* data, size_t size) {
    if (!m_endKnown) {
      int status = TiffSeekEnd(m_dir, m_end, TIFF_ERR_WRITE);
      if (status != TIFF_OK) return status;
      m_endKnown = true;
    }
    if (!m_placed) {
      m_offsets[m_strip] = m_end;
      m_placed = true;
    }
    if (size > std::numeric_limits<uint32_t>::max() - m_end) return TIFF_ERR_WRITE;
    m_end += static_cast<uint32_t>(size);
    return TiffWrite(m_dir, data, size);
  }

  TiffDirectory& m_dir;
  std::vector<uint32_t> m_offsets;
  std::vector<uint32_t> m_counts;
  std::vector<uint8_t> m_pending;
  size_t m_strip = 0;
  bool m_placed = false;
  size_t m_ended = 0;
  bool m_tablesWritten = false;
  uint32_t m_end = 0;
  bool m_endKnown = false;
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

// One column of the strip tables (offsets or byte counts), read from the
// file a piece at a time rather than a value per strip.
class StripTable {
 public:
  static constexpr uint32_t kPieceValues = 4096;

  StripTable(TiffDirectory& dir, uint16_t tag) : m_dir(dir), m_tag(tag) {}

  int Get(uint32_t index, uint32_t& value) {
    if (index < m_first || index - m_first >= m_values.size()) {
      // A piece that cannot be read whole (its end lies beyond the file)
      // leaves each value to be read on its own, and to fail on its own.
      if (Load(index) != TIFF_OK) return TiffGetUnsigned(m_dir, m_tag, index, value);
    }
    value = m_values[index - m_first];
    return TIFF_OK;
  }

 private:
  int Load(uint32_t first) {
    m_values.clear();
    m_first = first;
    uint8_t raw[kPieceValues * 4];
    uint16_t type = 0;
    uint32_t got = 0;
    int status = TiffGetField(m_dir, m_tag, first, kPieceValues, sizeof raw, &type, &got, raw);
    if (status != TIFF_OK) return status;
    if (type != TIFF_TYPE_BYTE && type != TIFF_TYPE_SHORT && type != TIFF_TYPE_LONG) return TIFF_ERR_FORMAT;
    m_values.resize(got);
    for (uint32_t i = 0; i < got; ++i) {
      if (type == TIFF_TYPE_BYTE) {
        m_values[i] = raw[i];
      } else if (type == TIFF_TYPE_SHORT) {
        uint16_t value;
        std::memcpy(&value, raw + 2 * i, 2);
        m_values[i] = value;
      } else {
        std::memcpy(&m_values[i], raw + 4 * i, 4);
      }
    }
    return TIFF_OK;
  }

  TiffDirectory& m_dir;
  uint16_t m_tag;
  uint32_t m_first = 0;
  std::vector<uint32_t> m_values;
};

// The encoded strips as the decoders take them: the file's bytes from a
// strip's offset on, read a window at a time. Our writer puts its strips one
// after another, often a line each; one read then fetches many strips, and
// the strips that begin inside the window are served from memory.
class StripWindow {
 public:
  static constexpr size_t kMaxBytes = 512 * 1024;
  static constexpr size_t kMinBytes = 4096;

  StripWindow(TiffDirectory& dir, bool mirrored) : m_dir(dir), m_mirrored(mirrored) {}

  // The bytes from `position` to the end of the window. A window not holding
  // `position` is read anew there, `want` bytes (within the bounds above).
  // False at the end of the file or when it cannot be read.
  bool At(int64_t position, size_t want, const uint8_t*& data, size_t& size) {
    if (position < m_start || position >= m_start + static_cast<int64_t>(m_size)) {
      if (!Fill(position, std::clamp(want, kMinBytes, kMaxBytes))) return false;
    }
    const size_t skip = static_cast<size_t>(position - m_start);
    data = m_block.get() + skip;
    size = m_size - skip;
    return true;
  }

 private:
  bool Fill(int64_t position, size_t bytes) {
    m_size = 0;
    if (!m_block) m_block.reset(new (std::nothrow) uint8_t[kMaxBytes]);
    if (!m_block || TiffSeek(m_dir, position, TIFF_ERR_READ) != TIFF_OK) return false;
    size_t got = 0;
    if (TiffReadSome(m_dir, m_block.get(), bytes, got) != TIFF_OK || got == 0) return false;
    if (m_mirrored) ReverseBits(m_block.get(), got);
    m_start = position;
    m_size = got;
    return true;
  }

  TiffDirectory& m_dir;
  bool m_mirrored;
  std::unique_ptr<uint8_t[]> m_block;
  int64_t m_start = 0;
  size_t m_size = 0;
};

// One strip's encoded data; past the window it is read on from the file.
class StripSource : public ByteSource {
 public:
  StripSource(StripWindow& window, uint32_t offset, size_t firstRead)
      : m_window(window), m_position(offset), m_want(firstRead) {}

  bool Next(const uint8_t*& data, size_t& size) override {
    if (!m_window.At(m_position, m_want, data, size)) return false;
    m_position += static_cast<int64_t>(size);
    m_want = StripWindow::kMaxBytes;
    return true;
  }

 private:
  StripWindow& m_window;
  int64_t m_position;
  size_t m_want;
};

// What reading the strips of one transfer keeps: their tables and the window.
struct StripReading {
  StripReading(TiffDirectory& dir, bool mirrored, int32_t last)
      : lastStrip(last),
        offsets(dir, TIFF_TAG_STRIPOFFSETS),
        counts(dir, TIFF_TAG_STRIPBYTECOUNTS),
        hasCounts(TiffFindEntry(dir, TIFF_TAG_STRIPBYTECOUNTS) != nullptr),
        window(dir, mirrored) {}

  // The strip's byte count when the file has a usable one, else 0.
  size_t SizeHint(int32_t strip) {
    uint32_t count = 0;
    return hasCounts && counts.Get(static_cast<uint32_t>(strip), count) == TIFF_OK ? count : 0;
  }

  // The bytes worth reading at a strip's start: the strip and those of the
  // transfer stored right after it, as far as the window reaches.
  size_t ReadAhead(int32_t strip, uint32_t offset) {
    size_t bytes = SizeHint(strip);
    uint64_t end = uint64_t{offset} + bytes;
    uint32_t next = 0;
    for (int32_t s = strip + 1; s <= lastStrip && bytes < StripWindow::kMaxBytes; ++s) {
      size_t count = SizeHint(s);
      if (count == 0 || offsets.Get(static_cast<uint32_t>(s), next) != TIFF_OK || next != end) break;
      bytes += count;
      end += count;
    }
    return bytes;
  }

  int32_t lastStrip;
  StripTable offsets;
  StripTable counts;
  bool hasCounts;
  StripWindow window;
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

int WriteUncompressed(StripWriter& sink, size_t rowBytes, const uint8_t* data, int32_t lines,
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

StripWriter& SinkOf(TiffDirectory& dir, const StripLayout& layout) {
  if (!dir.stripSink) {
    int planes = dir.planarConfig == 2 ? dir.samplesPerPixel : 1;
    dir.stripSink = std::make_unique<StripWriter>(dir, layout.stripsPerPlane * planes);
  }
  return static_cast<StripWriter&>(*dir.stripSink);
}

// Reads lines of an uncompressed strip; `done` receives the whole lines read.
int ReadUncompressed(TiffDirectory& dir, uint32_t offset, int32_t rowInStrip, int32_t lines,
                     uint8_t* data, int32_t stride, int32_t& done) {
  done = 0;
  size_t rowBytes = static_cast<size_t>(dir.rowBytes);
  int64_t start = int64_t{offset} + int64_t{rowInStrip} * dir.rowBytes;
  int status = TiffSeek(dir, start, TIFF_ERR_READ);
  if (status != TIFF_OK) return status;
  if (static_cast<size_t>(stride) == rowBytes || lines == 1) {
    size_t wanted = rowBytes * static_cast<size_t>(lines);
    size_t got = 0;
    status = TiffReadSome(dir, data, wanted, got);
    done = static_cast<int32_t>(got / rowBytes);
    return status == TIFF_OK && got < wanted ? TIFF_ERR_READ : status;
  }
  for (; done < lines; ++done) {
    status = TiffRead(dir, data + static_cast<size_t>(done) * static_cast<size_t>(stride), rowBytes,
                      TIFF_ERR_READ);
    if (status != TIFF_OK) return status;
  }
  return TIFF_OK;
}

// Decodes the first `size` bytes of a strip into `out`.
int DecodeStripStart(TiffDirectory& dir, StripReading& reading, int32_t strip, uint32_t offset,
                     uint8_t* out, size_t size) {
  if (offset > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return TIFF_ERR_READ;
  StripSource source(reading.window, offset, reading.ReadAhead(strip, offset));
  return dir.codec->DecodeStrip(source, out, size);
}

// Decodes the strip from its start up to the last line wanted; lines before
// the first one wanted go to a scratch buffer.
int ReadCompressed(TiffDirectory& dir, StripReading& reading, int32_t strip, uint32_t offset,
                   int32_t rowInStrip, int32_t lines, uint8_t* data, int32_t stride) {
  size_t rowBytes = static_cast<size_t>(dir.rowBytes);
  if (rowInStrip == 0 && (static_cast<size_t>(stride) == rowBytes || lines == 1)) {
    return DecodeStripStart(dir, reading, strip, offset, data, rowBytes * static_cast<size_t>(lines));
  }
  size_t rows = static_cast<size_t>(rowInStrip) + static_cast<size_t>(lines);
  std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[rows * rowBytes]);
  if (!scratch) return TIFF_ERR_READ;
  int status = DecodeStripStart(dir, reading, strip, offset, scratch.get(), rows * rowBytes);
  for (int32_t i = 0; i < lines && status == TIFF_OK; ++i) {
    std::copy_n(scratch.get() + (static_cast<size_t>(rowInStrip) + static_cast<size_t>(i)) * rowBytes,
                rowBytes, data + static_cast<size_t>(i) * static_cast<size_t>(stride));
  }
  return status;
}

// How many whole lines from the start of a strip decode, given that `failed`
// lines do not: found by halving, only after a failure.
int32_t DecodableLines(TiffDirectory& dir, StripReading& reading, int32_t strip, uint32_t offset,
                       int32_t failed) {
  size_t rowBytes = static_cast<size_t>(dir.rowBytes);
  int32_t good = 0;
  std::unique_ptr<uint8_t[]> scratch(
      new (std::nothrow) uint8_t[static_cast<size_t>(std::max(failed - 1, 1)) * rowBytes]);
  while (scratch && failed - good > 1) {
    int32_t middle = good + (failed - good) / 2;
    const size_t bytes = static_cast<size_t>(middle) * rowBytes;
    if (DecodeStripStart(dir, reading, strip, offset, scratch.get(), bytes) == TIFF_OK) {
      good = middle;
    } else {
      failed = middle;
    }
  }
  return good;
}

}  // namespace

int TiffWriteRows(TiffDirectory& dir, int plane, int32_t firstLine, int32_t lines,
                  const uint8_t* data, int32_t stride) {
  if (dir.file == nullptr) return TIFF_ERR_NO_FILE;
  int status = CheckLines(dir, plane, firstLine, lines, stride);
  if (status == TIFF_OK) status = PrepareCodec(dir);
  if (status != TIFF_OK) return status;
  StripLayout layout = Layout(dir);
  StripWriter& sink = SinkOf(dir, layout);
  sink.Resume();
  for (int32_t line = firstLine; line < firstLine + lines && status == TIFF_OK;) {
    int32_t strip = plane * layout.stripsPerPlane + line / layout.rowsPerStrip;
    int32_t stripEnd = std::min((line / layout.rowsPerStrip + 1) * layout.rowsPerStrip, dir.imageLength);
    int32_t take = std::min(firstLine + lines, stripEnd) - line;
    dir.rowInStrip = line % layout.rowsPerStrip;
    if (dir.rowInStrip == 0) {
      sink.BeginStrip(strip);
      if (dir.codec) status = dir.codec->BeginStrip(sink);
    }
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
    if (status == TIFF_OK && line == stripEnd) {
      if (dir.codec) status = dir.codec->EndStrip();
      if (status == TIFF_OK) status = sink.EndStrip();
    }
  }
  return status;
}

int TiffFinishStrips(TiffDirectory& dir) {
  if (!dir.stripSink) return TIFF_OK;
  int status = static_cast<StripWriter&>(*dir.stripSink).WriteTables();
  dir.stripSink.reset();
  return status;
}

int TiffReadRows(TiffDirectory& dir, int plane, int32_t firstLine, int32_t lines, uint8_t* data,
                 int32_t stride) {
  dir.failedStrip = -1;
  dir.failedLine = -1;
  if (dir.file == nullptr) return TIFF_ERR_NO_FILE;
  int status = CheckLines(dir, plane, firstLine, lines, stride);
  if (status == TIFF_OK) status = PrepareCodec(dir);
  if (status != TIFF_OK) return status;
  StripLayout layout = Layout(dir);
  // Compressed strips are mirrored before decoding, uncompressed lines once read.
  const bool lowBitFirst = LowBitFirst(dir);
  const int32_t lastStrip = plane * layout.stripsPerPlane + (firstLine + lines - 1) / layout.rowsPerStrip;
  StripReading reading(dir, lowBitFirst, lastStrip);
  const bool mirrored = dir.compression == TIFF_COMPRESSION_NONE && lowBitFirst;
  for (int32_t line = firstLine; line < firstLine + lines && status == TIFF_OK;) {
    int32_t strip = plane * layout.stripsPerPlane + line / layout.rowsPerStrip;
    int32_t rowInStrip = line % layout.rowsPerStrip;
    int32_t take = std::min(firstLine + lines - line, layout.rowsPerStrip - rowInStrip);
    uint8_t* rows = data + static_cast<size_t>(line - firstLine) * static_cast<size_t>(stride);
    uint32_t offset = 0;
    int32_t done = 0;
    status = reading.offsets.Get(static_cast<uint32_t>(strip), offset);
    if (status == TIFF_OK && dir.compression == TIFF_COMPRESSION_NONE) {
      status = ReadUncompressed(dir, offset, rowInStrip, take, rows, stride, done);
    } else if (status == TIFF_OK) {
      status = ReadCompressed(dir, reading, strip, offset, rowInStrip, take, rows, stride);
      if (status != TIFF_OK) {
        done = DecodableLines(dir, reading, strip, offset, rowInStrip + take) - rowInStrip;
      }
    }
    if (status != TIFF_OK) {
      dir.failedStrip = strip;
      dir.failedLine = line + done;
      return status;
    }
    for (int32_t i = 0; i < take; ++i) {
      uint8_t* row = rows + static_cast<size_t>(i) * static_cast<size_t>(stride);
      if (mirrored) ReverseBits(row, static_cast<size_t>(dir.rowBytes));
      FixSampleOrder(dir, row);
    }
    line += take;
  }
  return status;
}

/*
 * Keeps an image's format, its cached line and data sizes and its pixel buffer in step, and moves
 * samples of several depths in and out as 16-bit values. Format setters go through LockedSet,
 * which recomputes the sizes until AllocateData or AttachData locks the format; FreeData and
 * DetachData unlock it. HoldsLines tells whether the buffer covers the format, and the strip,
 * repacking and sample code relies on it. Sample calls work at a stored position, which PixelLine
 * turns into a line pointer and LayoutOf into sample indexes. The usual order is format, buffer,
 * position, samples.
 */
#include "imaging/bitmap.h"

#include <algorithm>
#include <cstring>

#include "imaging/bitmap_strip.h"
#include "imaging/detail/buffer_heap.h"
#include "imaging/detail/sample_access.h"

using imaging_detail::IsMonochrome;
using imaging_detail::ReadSample;
using imaging_detail::TruncToInt32;
using imaging_detail::WriteSample;

namespace {

// Where the samples of one channel lie: sample of pixel x is at index
// x * stride + offset; bits 0 means the format has no addressable samples.
struct SampleLayout {
  int32_t bits = 0;
  int32_t stride = 1;
  int32_t offset = 0;
};

// Sixteen bytes `Stride` apart a step, from `i` on, through a copy: a strided
// loop over the line itself is not vectorised at -O2. The copy ends at the
// last byte taken, as the line may end there.
template <int32_t Stride>
void Gather16(const uint8_t* __restrict s, uint16_t* __restrict out, int32_t count, int32_t& i) {
  // `i` belongs to the caller, whose tail loop continues from it: a count of 40 is handled here up
  // to 31 and leaves `i` at 32.
  for (; i + 16 <= count; i += 16) {
    // For Stride 3 this is 46 bytes, with samples at 0, 3, up to 45. Copying 48 would read two
    // bytes past the last sample, which can lie beyond the line when the channel offset is 2.
    uint8_t bytes[15 * Stride + 1];
    std::memcpy(bytes, s + Stride * static_cast<size_t>(i), sizeof bytes);
    for (int32_t k = 0; k < 16; ++k) out[i + k] = bytes[Stride * k];
  }
}

// `count` bytes `stride` apart as samples. The inner loops have fixed
// counts, which is what the compiler vectorises at -O2.
void WidenBytes(const uint8_t* __restrict s, int32_t stride, int32_t count,
                uint16_t* __restrict out) {
  int32_t i = 0;
  if (stride == 1) {
    for (; i + 16 <= count; i += 16) {
      for (int32_t k = 0; k < 16; ++k) out[i + k] = s[i + k];
    }
  } else if (stride == 3) {
    Gather16<3>(s, out, count, i);
  } else if (stride == 4) {
    Gather16<4>(s, out, count, i);
  }
  // Finishes what the blocks of 16 left over. The index is widened before the multiplication so
  // that it is not limited to 32-bit signed range.
  for (; i < count; ++i) out[i] = s[static_cast<size_t>(i) * stride];
}

// Maps format and channel to sample indexes: for RGB, pixel 5 and channel 2 give 5 * 3 + 2 = 17.
// An unsupported combination, XRGB included, returns the default layout, whose zero `bits` callers
// must test before reading or writing.
SampleLayout LayoutOf(int32_t pixelType, int32_t bits, int32_t channel) {
  switch (pixelType) {
    case BITMAPTYPE_GRAY:
    case BITMAPTYPE_PALETTE:
      if (bits == 1 || bits == 4 || bits == 8 || bits == 16) {
        return {bits, 1, 0};
      }
      return {};
    case BITMAPTYPE_RGB:
      if (bits == 8 || bits == 16) {
        return {bits, 3, (channel == 1 || channel == 2) ? channel : 0};
      }
      return {};
    default:
      return {};
  }
}

}  // namespace

MBitmap::MBitmap() = default;

MBitmap::MBitmap(const MBitmap& source) {
  // Must precede the buffer copy: CopyAttributes sets m_data to null, so the other order would
  // lose the new buffer.
  MBitmap::CopyAttributes(source);
  CopyBufferFrom(source);
}

MRESULT MBitmap::SetDataSize(uint32_t size) {
  // Without a buffer only the size is recorded, which is how the setters keep m_dataSize current
  // before AllocateData.
  if (!m_allocated) {
    m_dataSize = size;
    return MR_OKAY;
  }
  if (size == m_dataSize) {
    return MR_OKAY;
  }
  if (size == 0) {
    // m_allocated stays set here, so the format remains locked and a later nonzero size goes
    // through the resize below.
    ReleaseBuffer();
    m_dataSize = 0;
    return MR_OKAY;
  }
  // Resizing a null buffer allocates; a failed resize keeps the old buffer.
  uint8_t* resized = imaging_detail::ResizeBuffer(m_data, size);
  if (resized == nullptr) {
    return MR_OUT_OF_MEMORY;
  }
  m_data = resized;
  m_dataSize = size;
  return MR_OKAY;
}

MBitmap::~MBitmap() { ReleaseBuffer(); }

bool MBitmap::IsKindOf(int32_t classId) const { return classId == CLASS_BITMAP; }

int32_t MBitmap::GetKind() const { return CLASS_BITMAP; }

MRESULT MBitmap::SetPixelType(int32_t pixelType) { return LockedSet(m_pixelType, pixelType); }

int32_t MBitmap::GetPixelType() const { return m_pixelType; }

MRESULT MBitmap::SetDepthCode(int32_t depthCode) { return LockedSet(m_depthCode, depthCode); }

int32_t MBitmap::GetDepthCode() const { return m_depthCode; }

int32_t MBitmap::GetBitsPerSample() const {
  switch (m_depthCode) {
    case BITDEPTH_1:
      return 1;
    case BITDEPTH_4:
      return 4;
    case BITDEPTH_8:
      return 8;
    case BITDEPTH_16:
      return 16;
    default:
      // Carries through GetBitsPerPixel as a negative value, which AllocateData refuses.
      return -1;
  }
}

MRESULT MBitmap::SetBitsPerSample(int16_t bits) {
  switch (bits) {
    case 1:
      return SetDepthCode(BITDEPTH_1);
    case 4:
      return SetDepthCode(BITDEPTH_4);
    case 8:
      return SetDepthCode(BITDEPTH_8);
    case 16:
      return SetDepthCode(BITDEPTH_16);
    default:
      return MR_LOGIC_ERROR;
  }
}

MRESULT MBitmap::SetWidth(int32_t width) { return LockedSet(m_width, width); }

int32_t MBitmap::GetWidth() const { return m_width; }

MRESULT MBitmap::SetHeight(int32_t height) { return LockedSet(m_height, height); }

int32_t MBitmap::GetHeight() const { return m_height; }

// Changes the padding and, when the buffer holds whole lines, moves them to their new offsets
// inside the same buffer. The order of resizing and moving depends on whether lines grow or
// shrink.
MRESULT MBitmap::SetAlignment(int32_t alignment) {
  if (alignment == m_alignment) {
    return MR_OKAY;
  }
  MRESULT result = MR_OKAY;
  const int32_t newBytesPerLine = CalcBytesPerLine(alignment);
  if (HoldsLines() && newBytesPerLine >= 0) {
    const size_t oldLine = static_cast<size_t>(m_bytesPerLine);
    const size_t newLine = static_cast<size_t>(newBytesPerLine);
    const size_t lines = m_height > 0 ? static_cast<size_t>(m_height) : 0;
    if (newLine > oldLine) {
      // Growing needs the room before any line moves.
      result = SetDataSize(static_cast<uint32_t>(lines * newLine));
      if (result != MR_OKAY) {
        return result;  // buffer too small to spread the lines: keep the old layout
      }
      for (size_t y = lines; y-- > 1;) {
        std::memmove(m_data + y * newLine, m_data + y * oldLine, oldLine);
      }
    } else if (newLine < oldLine) {
      // Shrinking lines move to lower addresses, so the first go first. Only newLine bytes are
      // kept, which drops padding alone, and the buffer is cut after the last move.
      for (size_t y = 1; y < lines; ++y) {
        std::memmove(m_data + y * newLine, m_data + y * oldLine, newLine);
      }
      result = SetDataSize(static_cast<uint32_t>(lines * newLine));
    }
  }
  m_alignment = alignment;
  m_bytesPerLine = CalcBytesPerLine(m_alignment);
  // After a successful repack the size already matches and this returns at once; without a buffer
  // it records the new size.
  SetDataSize(GetDataSize());
  return result;
}

int32_t MBitmap::GetAlignment() const { return m_alignment; }

uint32_t MBitmap::GetPixelCount() const {
  return static_cast<uint32_t>(m_width) * static_cast<uint32_t>(m_height);
}

int32_t MBitmap::GetBytesPerLine() const { return m_bytesPerLine; }

int32_t MBitmap::GetLineDataBytes() const {
  // Rounds bits up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2.
  return static_cast<int32_t>((int64_t{GetBitsPerPixel()} * m_width + 7) / 8);
}

int32_t MBitmap::CalcBytesPerLine(int32_t alignment) const {
  const int64_t bytes = GetLineDataBytes();
  // Rounds up to a multiple of 2 or 4 by clearing the low bits: 5 data bytes become 6 for WORD and
  // 8 for DWORD. Any other code means no padding.
  switch (alignment) {
    case LINEALIGN_WORD:
      return static_cast<int32_t>((bytes + 1) & ~int64_t{1});
    case LINEALIGN_DWORD:
      return static_cast<int32_t>((bytes + 3) & ~int64_t{3});
    default:
      return static_cast<int32_t>(bytes);
  }
}

uint32_t MBitmap::GetDataSize() const {
  // Unsigned arithmetic wraps for huge images; AllocateData checks the real size in 64 bits.
  return static_cast<uint32_t>(m_height) * static_cast<uint32_t>(m_bytesPerLine);
}

int32_t MBitmap::GetBitsPerPixel() const {
  switch (m_pixelType) {
    case BITMAPTYPE_RGB:
      return 3 * GetBitsPerSample();
    case BITMAPTYPE_XRGB:
      return 4 * GetBitsPerSample();
    default:
      return GetBitsPerSample();
  }
}

int32_t MBitmap::GetBytesPerPixel() const { return (GetBitsPerPixel() + 7) / 8; }

uint16_t MBitmap::GetSamplesPerPixel() const {
  // The pad slot of XRGB is not counted here, although GetBitsPerPixel includes it.
  return (m_pixelType == BITMAPTYPE_RGB || m_pixelType == BITMAPTYPE_XRGB) ? 3 : 1;
}

void MBitmap::SetXResolution(float pixelsPerInch) { m_xResolution = pixelsPerInch; }

float MBitmap::GetXResolution() const { return m_xResolution; }

void MBitmap::SetYResolution(float linesPerInch) { m_yResolution = linesPerInch; }

float MBitmap::GetYResolution() const { return m_yResolution; }

void MBitmap::SetXOrigin(float inches) { m_xOrigin = inches; }

float MBitmap::GetXOrigin() const { return m_xOrigin; }

void MBitmap::SetYOrigin(float inches) { m_yOrigin = inches; }

float MBitmap::GetYOrigin() const { return m_yOrigin; }

void MBitmap::GetPalette(MPalette& out) const { out = m_palette; }

void MBitmap::SetPalette(const MPalette& palette) { m_palette = palette; }

void MBitmap::FreeData() {
  ReleaseBuffer();
  m_allocated = false;
}

MRESULT MBitmap::AllocateData() {
  // Set before the checks, so even a failed call leaves the format's size recorded, with no buffer
  // and the format unlocked.
  m_dataSize = GetDataSize();
  ReleaseBuffer();
  m_allocated = false;
  // The cached sizes are 32-bit: refuse formats whose real size they cannot
  // hold, padding included (else the size wraps and the lines overrun it).
  const int64_t lineBytes = (int64_t{GetBitsPerPixel()} * m_width + 7) / 8;
  // For example, 70000 lines of 70000 bytes need 4,900,000,000 bytes, which would wrap to
  // 605,032,704 in 32 bits.
  const int64_t realSize = int64_t{m_bytesPerLine} * m_height;
  if (GetBitsPerPixel() <= 0 || m_width < 0 || m_height < 0 || lineBytes > m_bytesPerLine ||
      realSize > int64_t{UINT32_MAX}) {
    return MR_OUT_OF_MEMORY;
  }
  m_data = imaging_detail::AllocateBuffer(m_dataSize);
  if (m_data == nullptr) {
    return MR_OUT_OF_MEMORY;
  }
  m_allocated = true;
  return MR_OKAY;
}

bool MBitmap::IsAllocated() const { return m_allocated; }

// The size is not compared with the format here; HoldsLines does that later for the operations
// that walk lines.
MRESULT MBitmap::AttachData(uint8_t* data, uint32_t size) {
  ReleaseBuffer();
  m_data = data;
  m_dataSize = size;
  if (data != nullptr) {
    m_allocated = true;
  }
  return MR_OKAY;
}

MRESULT MBitmap::DetachData(uint8_t** data, uint32_t* size) {
  // Without `data` the caller has the buffer already (through GetData) and
  // owns it from here: nothing is released.
  if (data != nullptr) {
    uint8_t* handed = imaging_detail::HandOverBuffer(m_data, m_dataSize);
    // Null is a failure only if there was a buffer to hand over. Returning before any member
    // changes keeps the image intact.
    if (handed == nullptr && m_data != nullptr) {
      return MR_OUT_OF_MEMORY;
    }
    *data = handed;
  }
  if (size != nullptr) {
    *size = m_dataSize;
  }
  m_data = nullptr;
  m_allocated = false;
  return MR_OKAY;
}

MRESULT MBitmap::ClearData() {
  if (m_data != nullptr) {
    // Uses the recorded buffer length, not GetDataSize, since an attached buffer may be shorter
    // than the format needs.
    std::memset(m_data, 0, m_dataSize);
  }
  return MR_OKAY;
}

uint8_t* MBitmap::GetData() const { return m_data; }

// Copies the cached sizes along with the fields they derive from, so nothing is recomputed.
// m_allocated is left alone: CopyBufferFrom sets it.
void MBitmap::CopyAttributes(const MBitmap& source) {
  m_pixelType = source.m_pixelType;
  m_depthCode = source.m_depthCode;
  m_width = source.m_width;
  m_height = source.m_height;
  m_alignment = source.m_alignment;
  m_bytesPerLine = source.m_bytesPerLine;
  m_xResolution = source.m_xResolution;
  m_yResolution = source.m_yResolution;
  m_palette = source.m_palette;
  m_userValue = source.m_userValue;
  m_dataSize = source.m_dataSize;
  m_posX = source.m_posX;
  m_posY = source.m_posY;
  m_xOrigin = source.m_xOrigin;
  m_yOrigin = source.m_yOrigin;
  m_data = nullptr;
}

void MBitmap::AssignAttributes(const MBitmap& source) { CopyAttributes(source); }

MBitmap& MBitmap::Assign(const MBitmap& source) {
  // Assigning an image to itself would otherwise release the very buffer about to be copied. The
  // release must also come before AssignAttributes, which drops the pointer.
  if (&source != this) {
    ReleaseBuffer();
    AssignAttributes(source);
    CopyBufferFrom(source);
  }
  return *this;
}

MBitmapStrip* MBitmap::ExtractStrip(int32_t firstLine, int32_t lines) {
  // The sum is taken in 64 bits, as two large int32_t values could overflow and pass the test.
  if (!HoldsLines() || firstLine < 0 || lines < 0 ||
      int64_t{firstLine} + lines > int64_t{m_height}) {
    return nullptr;
  }
  auto* strip = new MBitmapStrip;
  strip->AssignAttributes(*this);
  // Has to come before AllocateData, which locks the height and sizes the buffer from it.
  strip->SetHeight(lines);
  if (strip->AllocateData() != MR_OKAY) {
    delete strip;
    return nullptr;
  }
  strip->SetFirstLine(firstLine);
  strip->SetFullHeight(m_height);
  const size_t line = static_cast<size_t>(m_bytesPerLine);
  std::memcpy(strip->GetData(), m_data + static_cast<size_t>(firstLine) * line,
              static_cast<size_t>(lines) * line);
  return strip;
}

MRESULT MBitmap::PutStrip(int32_t /*unused*/, MBitmapStrip* strip) {
  if (strip == nullptr || !HoldsLines() || !strip->HoldsLines() ||
      strip->GetWidth() != m_width || strip->GetPixelType() != m_pixelType ||
      strip->GetDepthCode() != m_depthCode || strip->GetFirstLine() < 0 ||
      strip->GetHeight() < 0 ||
      int64_t{strip->GetFirstLine()} + strip->GetHeight() > int64_t{m_height}) {
    return MR_LOGIC_ERROR;
  }
  const int32_t stripAlignment = strip->GetAlignment();
  if (stripAlignment != m_alignment) {
    // Gives the strip the same line length as the image, so that its lines can be copied as one
    // block. The caller's strip is changed for the duration and set back below.
    const MRESULT result = strip->SetAlignment(m_alignment);
    if (result != MR_OKAY) {
      return result;
    }
  }
  std::memcpy(m_data + static_cast<size_t>(strip->GetFirstLine()) * m_bytesPerLine,
              strip->GetData(), strip->GetDataSize());
  // The lines are already in the image by now; this result only tells whether the strip got its
  // own alignment back.
  return strip->SetAlignment(stripAlignment);
}

MRESULT MBitmap::SetPosition(int32_t x, int32_t y) {
  // A refused position leaves the previous one in force. An empty image has no valid position.
  if (x < 0 || x >= m_width || y < 0 || y >= m_height) {
    return MR_LOGIC_ERROR;
  }
  m_posX = x;
  m_posY = y;
  return MR_OKAY;
}

// Products in double precision, as the original arithmetic carried them: the
// 25.4 mm case must land just below 300 and truncate to 299.
MRESULT MBitmap::SetPositionInches(float x, float y) {
  return SetPosition(TruncToInt32(double{m_xResolution} * x + 0.5),
                     TruncToInt32(double{m_yResolution} * y + 0.5));
}

MRESULT MBitmap::SetPositionMillimeters(float x, float y) {
  constexpr double k = imaging_detail::kInchesPerMillimeter;
  return SetPosition(TruncToInt32(double{m_xResolution} * x * k),
                     TruncToInt32(double{m_yResolution} * y * k));
}

void MBitmap::GetPixel(uint16_t out[3]) const {
  const uint8_t* line = PixelLine();
  if (line == nullptr) {
    return;
  }
  const int32_t bits = GetBitsPerSample();
  for (int32_t channel = 0; channel < 3; ++channel) {
    const SampleLayout layout = LayoutOf(m_pixelType, bits, channel);
    if (layout.bits == 0) {
      // Support depends on format and depth, not on the channel, so this exit is taken at channel
      // 0, before anything is written to `out`.
      return;
    }
    out[channel] = ReadSample(line, int64_t{m_posX} * layout.stride + layout.offset, layout.bits);
  }
}

uint16_t MBitmap::GetSample(int32_t channel) const {
  const uint8_t* line = PixelLine();
  const SampleLayout layout = LayoutOf(m_pixelType, GetBitsPerSample(), channel);
  if (line == nullptr || layout.bits == 0) {
    // Zero is also a valid sample, so callers cannot tell a missing line from a black or zero one.
    return 0;
  }
  return ReadSample(line, int64_t{m_posX} * layout.stride + layout.offset, layout.bits);
}

void MBitmap::SetPixel(const uint16_t in[3]) {
  if (IsMonochrome(m_pixelType)) {
    // One sample per pixel, so a single write suffices; looping over the channels would store
    // three times and keep in[2].
    SetSample(in[1], 0);
    return;
  }
  for (int32_t channel = 0; channel < 3; ++channel) {
    SetSample(in[channel], channel);
  }
}

void MBitmap::SetSample(uint16_t value, int32_t channel) {
  uint8_t* line = PixelLine();
  const SampleLayout layout = LayoutOf(m_pixelType, GetBitsPerSample(), channel);
  if (line != nullptr && layout.bits != 0) {
    WriteSample(line, int64_t{m_posX} * layout.stride + layout.offset, layout.bits, value);
  }
}

MRESULT MBitmap::GetRowSamples(int32_t count, uint16_t* out, int32_t channel) {
  if (count < 0 || int64_t{m_posX} + count > m_width) {
    return MR_LOGIC_ERROR;
  }
  if (count > 0) {
    if (PixelLine() == nullptr) {
      return MR_LOGIC_ERROR;
    }
    ReadRow(m_posX, m_posY, count, out, channel);
  }
  // May end at m_width, one past the last pixel. PixelLine then returns null, so a new position is
  // needed before the next read.
  m_posX += count;
  return MR_OKAY;
}

MRESULT MBitmap::GetColumnSamples(int32_t count, uint16_t* out, int32_t channel) {
  if (count < 0 || int64_t{m_posY} + count > m_height) {
    return MR_LOGIC_ERROR;
  }
  if (count > 0 && PixelLine() == nullptr) {
    return MR_LOGIC_ERROR;
  }
  // Each pass reads one sample from the next line. The range check and the PixelLine test above
  // cover all of them, as ReadRow checks nothing itself.
  for (int32_t i = 0; i < count; ++i) {
    ReadRow(m_posX, m_posY + i, 1, out + i, channel);
  }
  m_posY += count;
  return MR_OKAY;
}

MRESULT MBitmap::GetBlockSamples(int32_t w, int32_t h, uint16_t* out, int32_t channel) {
  if (w < 0 || h < 0 || int64_t{m_posY} + h > m_height || int64_t{m_posX} + w > m_width) {
    return MR_LOGIC_ERROR;
  }
  if (h == 0) {
    return MR_OKAY;
  }
  if (w > 0) {
    if (PixelLine() == nullptr) {
      return MR_LOGIC_ERROR;
    }
    for (int32_t i = 0; i < h; ++i) {
      ReadRow(m_posX, m_posY + i, w, out + static_cast<size_t>(i) * w, channel);
    }
  }
  // Ends just right of the block on its last line, not below it: a 4 x 2 block read from (2, 3)
  // leaves the position at (6, 4). A height of 0 returned earlier without moving.
  m_posX += w;
  m_posY += h - 1;
  return MR_OKAY;
}

int32_t MBitmap::GetUserValue() const { return m_userValue; }

void MBitmap::SetUserValue(int32_t value) { m_userValue = value; }

// `field` is one of this object's own members, so the line length must be recomputed after the
// assignment. As nothing is allocated at this point, SetDataSize only records the size.
MRESULT MBitmap::LockedSet(int32_t& field, int32_t value) {
  if (m_allocated) {
    return MR_LOGIC_ERROR;
  }
  field = value;
  m_bytesPerLine = CalcBytesPerLine(m_alignment);
  SetDataSize(GetDataSize());
  return MR_OKAY;
}

// Leaves m_allocated and m_dataSize to the caller, because SetDataSize, FreeData and Assign each
// need them treated differently.
void MBitmap::ReleaseBuffer() {
  imaging_detail::ReleaseBuffer(m_data);
  m_data = nullptr;
}

// Expects m_data to be null already, as it overwrites the pointer without releasing it. If the
// allocation fails, m_allocated is cleared, which is how a caller can notice the missing copy.
void MBitmap::CopyBufferFrom(const MBitmap& source) {
  m_dataSize = source.m_dataSize;
  m_allocated = source.m_allocated;
  if (source.m_data == nullptr) {
    return;
  }
  m_data = imaging_detail::AllocateBuffer(m_dataSize);
  if (m_data == nullptr) {
    m_allocated = false;
    return;
  }
  std::memcpy(m_data, source.m_data, m_dataSize);
}

bool MBitmap::HoldsLines() const {
  // The product is taken in 64 bits: 65536 lines of 65536 bytes would wrap to 0 in 32 bits and any
  // buffer would seem large enough.
  return m_data != nullptr && m_bytesPerLine >= 0 && m_height >= 0 &&
         m_dataSize >= uint64_t{static_cast<uint32_t>(m_bytesPerLine)} * uint32_t(m_height);
}

uint8_t* MBitmap::PixelLine() const {
  // The position is checked again because width and height can shrink after SetPosition, and the
  // row and column reads can leave it one past the edge.
  if (!HoldsLines() || m_posX < 0 || m_posX >= m_width || m_posY < 0 || m_posY >= m_height) {
    return nullptr;
  }
  return m_data + static_cast<size_t>(m_posY) * m_bytesPerLine;
}

void MBitmap::ReadRow(int32_t x, int32_t y, int32_t count, uint16_t* out, int32_t channel) const {
  const SampleLayout layout = LayoutOf(m_pixelType, GetBitsPerSample(), channel);
  const uint8_t* line = m_data + static_cast<size_t>(y) * m_bytesPerLine;
  int64_t index = int64_t{x} * layout.stride + layout.offset;
  switch (layout.bits) {
    case 0:
      // Formats without addressable samples read as zeros, and the calling method still reports
      // success.
      std::fill(out, out + count, uint16_t{0});
      break;
    case 8:
      // At 8 bits a sample index is also a byte offset, so the run can be widened directly. Other
      // depths need ReadSample to locate each sample.
      WidenBytes(line + index, layout.stride, count, out);
      break;
    default:
      for (int32_t i = 0; i < count; ++i, index += layout.stride) {
        out[i] = ReadSample(line, index, layout.bits);
      }
      break;
  }
}

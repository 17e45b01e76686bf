#include "imaging/convert_op.h"

#include <bit>
#include <cstring>
#include <iterator>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/bitmap_strip.h"
#include "imaging/detail/op_support.h"
#include "imaging/palette.h"
#include "imaging/detail/sample_access.h"

using imaging_detail::IsMonochrome;
using imaging_detail::AllocateResult;
using imaging_detail::Lines;
using imaging_detail::NewResultLike;

namespace {

// The pixel type each ConvertType code reads and the one it produces.
struct TypeCode {
  int32_t from;
  int32_t to;
};

constexpr TypeCode kTypeCodes[] = {
    {-1, -1},
    {BITMAPTYPE_RGB, BITMAPTYPE_XRGB},
    {BITMAPTYPE_XRGB, BITMAPTYPE_RGB},
    {BITMAPTYPE_RGB, BITMAPTYPE_GRAY},
    {BITMAPTYPE_GRAY, BITMAPTYPE_RGB},
    {BITMAPTYPE_GRAY, BITMAPTYPE_PALETTE},
    {BITMAPTYPE_RGB, BITMAPTYPE_PALETTE},
    {BITMAPTYPE_PALETTE, BITMAPTYPE_GRAY},
    {BITMAPTYPE_PALETTE, BITMAPTYPE_RGB},
};

constexpr int32_t kTypeCodeCount = static_cast<int32_t>(std::size(kTypeCodes));

// Row kernels over samples of B bytes (a sample is moved, never interpreted).
template <size_t B>
void RgbToXrgb(const uint8_t* s, uint8_t* d, int32_t width) {
  for (int32_t x = 0; x < width; ++x, s += 3 * B, d += 4 * B) {
    std::memset(d, 0, B);
    std::memcpy(d + B, s, 3 * B);
  }
}

template <size_t B>
void XrgbToRgb(const uint8_t* s, uint8_t* d, int32_t width) {
  for (int32_t x = 0; x < width; ++x, s += 4 * B, d += 3 * B) {
    std::memcpy(d, s + B, 3 * B);
  }
}

uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The word-wise fast paths assume the little-endian byte order of the
// targets we build for.
static_assert(std::endian::native == std::endian::little);

// Eight greens out of 24 bytes of RGB: bytes 1, 4, 7, 10, 13, 16, 19, 22.
uint64_t EightGreens(const uint8_t* s) {
  const uint64_t a = Load64(s);
  const uint64_t b = Load64(s + 8);
  const uint64_t c = Load64(s + 16);
  return ((a >> 8) & 0xFF) | ((a >> 24) & 0xFF00) | ((a >> 40) & 0xFF0000) |
         ((b << 8) & 0xFF000000) | ((b >> 8) & 0xFF00000000) | ((c & 0xFF) << 40) |
         (((c >> 24) & 0xFF) << 48) | (((c >> 48) & 0xFF) << 56);
}

template <size_t B>
void RgbToGray(const uint8_t* __restrict s, uint8_t* __restrict d, int32_t width) {
  int32_t x = 0;
  if constexpr (B == 1) {
    // 32 pixels a step: the inner loop has a fixed count, which is what the
    // compiler vectorises (two words a vector) at -O2.
    for (; x + 32 <= width; x += 32, s += 96, d += 32) {
      for (int k = 0; k < 4; ++k) {
        const uint64_t grey = EightGreens(s + 24 * k);
        std::memcpy(d + 8 * k, &grey, 8);
      }
    }
  }
  for (; x < width; ++x, s += 3 * B, d += B) {
    std::memcpy(d, s + B, B);  // green is the grey value
  }
}

template <size_t B>
void GrayToRgb(const uint8_t* s, uint8_t* d, int32_t width) {
  if constexpr (B == 1) {
    // One four-byte store a pixel, its spare byte overwritten by the next
    // pixel; the last pixel goes bytewise so nothing beyond the line is touched.
    int32_t x = 0;
    for (; x + 1 < width; ++x) {
      const uint32_t rgb = s[x] * 0x010101u;
      std::memcpy(d + 3 * x, &rgb, 4);
    }
    for (; x < width; ++x) {
      d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = s[x];
    }
  } else {
    for (int32_t x = 0; x < width; ++x, s += B, d += 3 * B) {
      std::memcpy(d, s, B);
      std::memcpy(d + B, s, B);
      std::memcpy(d + 2 * B, s, B);
    }
  }
}

using RowKernel = void (*)(const uint8_t*, uint8_t*, int32_t);

template <size_t B>
RowKernel KernelFor(int32_t code) {
  switch (code) {
    case CONVERT_RGB_TO_XRGB:
      return RgbToXrgb<B>;
    case CONVERT_XRGB_TO_RGB:
      return XrgbToRgb<B>;
    case CONVERT_RGB_TO_GRAY:
      return RgbToGray<B>;
    case CONVERT_GRAY_TO_RGB:
      return GrayToRgb<B>;
    default:
      return nullptr;
  }
}

// Sample values between depths go through 8 bits; 8 -> 1 thresholds above
// 127, 8 -> 4 keeps the high nibble and 4 -> 8 multiplies by 16.
uint16_t ToEightBits(uint16_t value, int32_t bits) {
  switch (bits) {
    case 1:
      return value ? 255 : 0;
    case 4:
      return static_cast<uint16_t>(value * 16);
    case 16:
      return static_cast<uint16_t>(value >> 8);
    default:
      return value;
  }
}

uint16_t FromEightBits(uint16_t value, int32_t bits) {
  switch (bits) {
    case 1:
      return value > 127 ? 1 : 0;
    case 4:
      return static_cast<uint16_t>(value >> 4);
    case 16:
      return static_cast<uint16_t>(value * 257);
    default:
      return value;
  }
}

// 8-bit samples to 1 bit, eight to a byte, leftmost in the high bit: a
// sample above 127 is the one with its high bit set. The unused low bits of a
// line's last byte are 0. Written without branches so that it vectorises.
void PackOneBit(const uint8_t* s, uint8_t* d, int32_t count) {
  const int32_t whole = count / 8;
  for (int32_t i = 0; i < whole; ++i) {
    const uint8_t* e = s + 8 * i;
    d[i] = static_cast<uint8_t>((e[0] & 0x80) | (e[1] & 0x80) >> 1 | (e[2] & 0x80) >> 2 |
                                (e[3] & 0x80) >> 3 | (e[4] & 0x80) >> 4 | (e[5] & 0x80) >> 5 |
                                (e[6] & 0x80) >> 6 | (e[7] & 0x80) >> 7);
  }
  if (count % 8 != 0) {
    uint8_t last = 0;
    for (int32_t k = 0; k < count % 8; ++k) {
      last = static_cast<uint8_t>(last | (s[8 * whole + k] & 0x80) >> k);
    }
    d[whole] = last;
  }
}

// 8-bit samples to 4 bits: the high nibble of each, even sample in the high
// nibble of the byte, odd in the low one (0 after an odd last sample).
void PackNibbles(const uint8_t* s, uint8_t* d, int32_t count) {
  const int32_t pairs = count / 2;
  for (int32_t i = 0; i < pairs; ++i) {
    d[i] = static_cast<uint8_t>((s[2 * i] & 0xF0) | s[2 * i + 1] >> 4);
  }
  if (count % 2 != 0) {
    d[pairs] = static_cast<uint8_t>(s[2 * pairs] & 0xF0);
  }
}

// 4-bit samples to 8 bits: value v becomes v * 16.
void UnpackNibbles(const uint8_t* s, uint8_t* d, int32_t count) {
  const int32_t pairs = count / 2;
  for (int32_t i = 0; i < pairs; ++i) {
    d[2 * i] = static_cast<uint8_t>(s[i] & 0xF0);
    d[2 * i + 1] = static_cast<uint8_t>(s[i] << 4);
  }
  if (count % 2 != 0) {
    d[2 * pairs] = static_cast<uint8_t>(s[pairs] & 0xF0);
  }
}

// The row kernel of a depth change, null for the pairs without one.
RowKernel DepthKernelFor(int32_t fromBits, int32_t toBits) {
  if (fromBits == 8 && toBits == 1) {
    return PackOneBit;
  }
  if (fromBits == 8 && toBits == 4) {
    return PackNibbles;
  }
  if (fromBits == 4 && toBits == 8) {
    return UnpackNibbles;
  }
  return nullptr;
}

int32_t SampleSlots(const MBitmap& image) {
  switch (image.GetPixelType()) {
    case BITMAPTYPE_RGB:
      return 3;
    case BITMAPTYPE_XRGB:
      return 4;
    default:
      return 1;
  }
}

// A chain of conversion steps from src: each step's result replaces the
// current image, releasing it unless it is src.
class StepChain {
 public:
  explicit StepChain(MBitmap* src) : m_src(src), m_current(src) {}

  MBitmap* Current() const { return m_current; }
  bool Failed() const { return m_failed; }

  void Take(MBitmap* next) {
    if (next == nullptr) {
      m_failed = true;
      return;
    }
    if (m_current != m_src) {
      delete m_current;
    }
    m_current = next;
  }

  // The final image, never src itself; null after a failure.
  MBitmap* Release() {
    if (m_failed) {
      if (m_current != m_src) {
        delete m_current;
      }
      return nullptr;
    }
    return m_current == m_src ? imaging_detail::CopyImage(*m_src) : m_current;
  }

 private:
  MBitmap* m_src;
  MBitmap* m_current;
  bool m_failed = false;
};

// Codes that turn a source type into a target type, in order.
struct TypeRoute {
  int32_t from;
  int32_t to;
  bool eightBitsFirst;
  int32_t codes[2];
};

constexpr TypeRoute kRoutes[] = {
    {BITMAPTYPE_GRAY, BITMAPTYPE_RGB, true, {CONVERT_GRAY_TO_RGB, 0}},
    {BITMAPTYPE_GRAY, BITMAPTYPE_XRGB, true, {CONVERT_GRAY_TO_RGB, CONVERT_RGB_TO_XRGB}},
    {BITMAPTYPE_RGB, BITMAPTYPE_GRAY, false, {CONVERT_RGB_TO_GRAY, 0}},
    {BITMAPTYPE_RGB, BITMAPTYPE_XRGB, false, {CONVERT_RGB_TO_XRGB, 0}},
    {BITMAPTYPE_PALETTE, BITMAPTYPE_GRAY, false, {CONVERT_PALETTE_TO_GRAY, 0}},
    {BITMAPTYPE_PALETTE, BITMAPTYPE_RGB, false, {CONVERT_PALETTE_TO_RGB, 0}},
    {BITMAPTYPE_PALETTE, BITMAPTYPE_XRGB, false, {CONVERT_PALETTE_TO_RGB, CONVERT_RGB_TO_XRGB}},
    {BITMAPTYPE_XRGB, BITMAPTYPE_GRAY, false, {CONVERT_XRGB_TO_RGB, CONVERT_RGB_TO_GRAY}},
    {BITMAPTYPE_XRGB, BITMAPTYPE_RGB, false, {CONVERT_XRGB_TO_RGB, 0}},
    {BITMAPTYPE_XRGB, BITMAPTYPE_PALETTE, false, {CONVERT_XRGB_TO_RGB, CONVERT_RGB_TO_PALETTE}},
};

// The row kernels move whole samples of 8 or 16 bits, so other depths go
// to 8 bits first; the colour table reads every depth.
bool NeedsEightBits(const TypeRoute& route, int32_t depthCode) {
  if (route.eightBitsFirst) {
    return depthCode != BITDEPTH_8;
  }
  return route.from != BITMAPTYPE_PALETTE && depthCode != BITDEPTH_8 && depthCode != BITDEPTH_16;
}

// A palette image's colours as 8-bit red, green, blue for each pixel value:
// entry e colours the value e.index, values no entry names stay black.
std::vector<uint8_t> ColourTable(const MBitmap& image) {
  std::vector<uint8_t> table(3 * (size_t{1} << image.GetBitsPerSample()), 0);
  MPalette palette;
  image.GetPalette(palette);
  for (int32_t i = 0; i < palette.GetSize(); ++i) {
    MPaletteEntry entry;
    palette.GetEntry(i, entry);
    const size_t at = 3 * size_t{entry.index};
    if (at < table.size()) {
      table[at] = static_cast<uint8_t>(entry.red >> 8);
      table[at + 1] = static_cast<uint8_t>(entry.green >> 8);
      table[at + 2] = static_cast<uint8_t>(entry.blue >> 8);
    }
  }
  return table;
}

// Codes 7 and 8: each pixel through the colour table, to 8-bit grey (the
// green, as RGB to grey takes it) or 8-bit RGB.
void PaletteLines(const MBitmap& image, MBitmap& result, bool toRgb) {
  const std::vector<uint8_t> table = ColourTable(image);
  const int32_t bits = image.GetBitsPerSample();
  const Lines from(image);
  const Lines to(result);
  for (int32_t y = 0; y < to.height; ++y) {
    const uint8_t* s = from[y];
    uint8_t* d = to[y];
    for (int32_t x = 0; x < to.width; ++x) {
      const uint8_t* colour = table.data() + 3 * size_t{imaging_detail::ReadSample(s, x, bits)};
      if (toRgb) {
        std::memcpy(d + 3 * static_cast<size_t>(x), colour, 3);
      } else {
        d[x] = colour[1];
      }
    }
  }
}

// Whether the palette codes have colours to read: bits the table can index
// and at least one entry (without any, every pixel would come out black).
bool HasColourTable(const MBitmap& image) {
  const int32_t bits = image.GetBitsPerSample();
  MPalette palette;
  image.GetPalette(palette);
  return (bits == 1 || bits == 4 || bits == 8 || bits == 16) && palette.GetSize() > 0;
}

const TypeRoute* FindRoute(int32_t from, int32_t to) {
  for (const TypeRoute& route : kRoutes) {
    if (route.from == from && route.to == to) {
      return &route;
    }
  }
  return nullptr;
}

}  // namespace

MRESULT MConvertOp::Process(MBitmap* src, MBitmap** out) {
  if (src == nullptr || out == nullptr || !src->HoldsLines()) {
    return MR_LOGIC_ERROR;
  }
  StepChain chain(src);
  const int32_t srcType = src->GetPixelType();
  if (m_targetType != -1 && m_targetType != srcType) {
    if (srcType == BITMAPTYPE_GRAY && m_targetType == BITMAPTYPE_PALETTE) {
      if (m_targetDepth != -1 && src->GetDepthCode() != m_targetDepth) {
        chain.Take(ConvertDepth(src, m_targetDepth));
      }
      if (!chain.Failed()) {
        chain.Take(ConvertType(chain.Current(), CONVERT_GRAY_TO_PALETTE));
      }
    } else if (const TypeRoute* route = FindRoute(srcType, m_targetType)) {
      if (srcType == BITMAPTYPE_PALETTE && !HasColourTable(*src)) {
        return MR_INVALID_PIXEL_TYPE;  // no colours to convert through
      }
      if (NeedsEightBits(*route, src->GetDepthCode())) {
        chain.Take(ConvertDepth(src, BITDEPTH_8));
      }
      for (int32_t code : route->codes) {
        if (code != 0 && !chain.Failed()) {
          chain.Take(ConvertType(chain.Current(), code));
        }
      }
    }
  }
  MBitmap* current = chain.Current();
  if (!chain.Failed() && m_targetDepth != -1 && IsMonochrome(current->GetPixelType()) &&
      current->GetDepthCode() != m_targetDepth) {
    chain.Take(ConvertDepth(current, m_targetDepth));
  }
  *out = chain.Release();
  return *out != nullptr ? MR_OKAY : MR_OUT_OF_MEMORY;
}

MBitmap* MConvertOp::ConvertType(MBitmap* image, int32_t code) {
  if (image == nullptr || code < 1 || code >= kTypeCodeCount || !image->HoldsLines() ||
      image->GetPixelType() != kTypeCodes[code].from) {
    return nullptr;
  }
  const int32_t bits = image->GetBitsPerSample();
  RowKernel kernel = bits == 8 ? KernelFor<1>(code) : bits == 16 ? KernelFor<2>(code) : nullptr;
  const bool throughTable = code == CONVERT_PALETTE_TO_GRAY || code == CONVERT_PALETTE_TO_RGB;
  // Without a pixel rule for the code and depth the result would be blank.
  if (throughTable ? !HasColourTable(*image) : code != CONVERT_GRAY_TO_PALETTE && kernel == nullptr) {
    return nullptr;
  }
  MBitmap* result = NewResultLike(*image);
  result->SetPixelType(kTypeCodes[code].to);
  result->SetAlignment(LINEALIGN_BYTE);
  if (throughTable) {
    result->SetDepthCode(BITDEPTH_8);
  }
  if (code == CONVERT_GRAY_TO_PALETTE) {
    BuildPalette(result, BITMAPTYPE_GRAY, image->GetDepthCode());
  }
  result = AllocateResult(result);
  if (result == nullptr) {
    return nullptr;
  }
  const Lines from(*image);
  const Lines to(*result);
  if (throughTable) {
    PaletteLines(*image, *result, code == CONVERT_PALETTE_TO_RGB);
  } else if (code == CONVERT_GRAY_TO_PALETTE) {
    const size_t lineBytes = static_cast<size_t>(image->GetLineDataBytes());
    for (int32_t y = 0; y < to.height; ++y) {
      std::memcpy(to[y], from[y], lineBytes);
    }
  } else {
    for (int32_t y = 0; y < to.height; ++y) {
      kernel(from[y], to[y], to.width);
    }
  }
  return result;
}

MBitmap* MConvertOp::ChangeDepth(MBitmap* image, int32_t depthCode) {
  if (image == nullptr || image->GetDepthCode() == depthCode) {
    return image;
  }
  MBitmap* result = ConvertDepth(image, depthCode);
  if (result != nullptr) {
    delete image;
  }
  return result;
}

MBitmap* MConvertOp::CreateImage(int32_t classId) {
  switch (classId) {
    case CLASS_BITMAP:
      return new MBitmap;
    case CLASS_BITMAPSTRIP:
      return new MBitmapStrip;
    default:
      return nullptr;
  }
}

void MConvertOp::BuildPalette(MBitmap* image, int32_t pixelType, int32_t depthCode) {
  MPalette palette;
  if (pixelType == BITMAPTYPE_GRAY) {
    int32_t count = 0;
    uint16_t step = 0;
    switch (depthCode) {
      case BITDEPTH_1:
        count = 2;
        break;
      case BITDEPTH_4:
        count = 16;
        step = 0x1111;
        break;
      case BITDEPTH_8:
        count = 256;
        step = 0x101;
        break;
      default:
        break;
    }
    palette.SetSize(count);
    // At 1 bit only the first (black) entry is set; the second stays as created.
    const int32_t setEntries = depthCode == BITDEPTH_1 ? 1 : count;
    for (int32_t i = 0; i < setEntries; ++i) {
      const auto level = static_cast<uint16_t>(i * step);
      palette.SetEntry(i, MPaletteEntry{1, static_cast<uint16_t>(i), level, level, level});
    }
  }
  image->SetPalette(palette);
}

MRESULT MConvertOp::SetPixelType(int32_t pixelType) {
  if (pixelType != BITMAPTYPE_GRAY && pixelType != BITMAPTYPE_RGB) {
    return MR_INVALID_PIXEL_TYPE;
  }
  m_targetType = pixelType;
  return MR_OKAY;
}

MRESULT MConvertOp::SetSampleDepth(int32_t depthCode) {
  if (depthCode != BITDEPTH_1 && depthCode != BITDEPTH_4 && depthCode != BITDEPTH_8) {
    return MR_INVALID_SAMPLE_DEPTH;
  }
  m_targetDepth = depthCode;
  return MR_OKAY;
}

MBitmap* MConvertOp::ConvertDepth(MBitmap* image, int32_t depthCode) {
  if (!image->HoldsLines()) {
    return nullptr;
  }
  MBitmap* result = NewResultLike(*image);
  result->SetDepthCode(depthCode);
  result = AllocateResult(result);
  if (result == nullptr) {
    return nullptr;
  }
  const Lines from(*image);
  const Lines to(*result);
  const int32_t fromBits = image->GetBitsPerSample();
  const int32_t toBits = result->GetBitsPerSample();
  const int32_t slots = to.width * SampleSlots(*image);
  if (RowKernel kernel = DepthKernelFor(fromBits, toBits)) {
    for (int32_t y = 0; y < to.height; ++y) {
      kernel(from[y], to[y], slots);
    }
    return result;
  }
  // Other depths go sample by sample through 8 bits.
  result->ClearData();
  for (int32_t y = 0; y < to.height; ++y) {
    const uint8_t* s = from[y];
    uint8_t* d = to[y];
    for (int32_t i = 0; i < slots; ++i) {
      const uint16_t eight = ToEightBits(imaging_detail::ReadSample(s, i, fromBits), fromBits);
      imaging_detail::WriteSample(d, i, toBits, FromEightBits(eight, toBits));
    }
  }
  return result;
}

#pragma once

#include <cstdint>

#include "common/mresult.h"
#include "imaging/palette.h"

// Pixel types.
inline constexpr int32_t BITMAPTYPE_GRAY = 0;     // one grey sample
inline constexpr int32_t BITMAPTYPE_RGB = 1;      // red, green, blue
inline constexpr int32_t BITMAPTYPE_PALETTE = 2;  // one index into the colour table
inline constexpr int32_t BITMAPTYPE_XRGB = 3;     // pad slot, red, green, blue

// Depth codes (not bit counts; GetBitsPerSample translates).
inline constexpr int32_t BITDEPTH_1 = 1;
inline constexpr int32_t BITDEPTH_4 = 2;
inline constexpr int32_t BITDEPTH_8 = 3;
inline constexpr int32_t BITDEPTH_16 = 4;

// Line alignments.
inline constexpr int32_t LINEALIGN_BYTE = 0;
inline constexpr int32_t LINEALIGN_WORD = 1;
inline constexpr int32_t LINEALIGN_DWORD = 2;

// Class identifiers for IsKindOf, GetKind and MConvertOp::CreateImage.
inline constexpr int32_t CLASS_BITMAP = 0;
inline constexpr int32_t CLASS_BITMAPSTRIP = 1;

class MBitmapStrip;

// An in-memory image: one contiguous buffer of lines plus its format.
//
// Lines run top down, line y at byte y * GetBytesPerLine(). 1-bit samples hold
// eight pixels a byte, leftmost in the high bit; 4-bit samples two a byte, even
// pixel in the high nibble; 16-bit samples are little-endian words. A grey
// 1-bit image holds 1 for white.
//
// While a buffer is allocated the pixel type, depth, width and height are
// locked (their setters return MR_LOGIC_ERROR); the alignment can still change
// and repacks the lines.
//
// AttachData takes and DetachData hands back blocks of the C heap (std::malloc,
// std::free). A big buffer the image made is no such block on Windows:
// DetachData then hands over a copy.
//
// The virtual operations are an interface to separately built plug-ins: their
// order is fixed. Add nothing between them and never reorder them.
class MBitmap {
 public:
  MBitmap();
  // Attributes of the source as an MBitmap (no strip fields) and a deep copy of
  // its buffer. When that copy cannot be allocated, the copy has no buffer.
  MBitmap(const MBitmap& source);
  MBitmap& operator=(const MBitmap&) = delete;  // use Assign

  // Slot 0. Allocated: resizes the buffer keeping its bytes (size 0 releases
  // it). A failed resize keeps the old buffer and returns MR_OUT_OF_MEMORY.
  virtual MRESULT SetDataSize(uint32_t size);
  virtual ~MBitmap();
  virtual bool IsKindOf(int32_t classId) const;
  // CLASS_BITMAP for every image: results of operations are plain MBitmaps.
  virtual int32_t GetKind() const;
  virtual MRESULT SetPixelType(int32_t pixelType);
  virtual int32_t GetPixelType() const;
  virtual MRESULT SetDepthCode(int32_t depthCode);
  virtual int32_t GetDepthCode() const;
  // 1, 4, 8, 16, or -1 for an unknown depth code.
  virtual int32_t GetBitsPerSample() const;
  // 1, 4, 8 or 16; any other count returns MR_LOGIC_ERROR.
  virtual MRESULT SetBitsPerSample(int16_t bits);
  virtual MRESULT SetWidth(int32_t width);
  virtual int32_t GetWidth() const;
  virtual MRESULT SetHeight(int32_t height);
  virtual int32_t GetHeight() const;
  // Allowed while allocated: repacks the lines in place.
  virtual MRESULT SetAlignment(int32_t alignment);
  virtual int32_t GetAlignment() const;
  virtual uint32_t GetPixelCount() const;
  virtual int32_t GetBytesPerLine() const;
  // Bytes of pixel data in a line, without padding.
  virtual int32_t GetLineDataBytes() const;
  virtual int32_t CalcBytesPerLine(int32_t alignment) const;
  // Height * bytes per line.
  virtual uint32_t GetDataSize() const;
  virtual int32_t GetBitsPerPixel() const;
  virtual int32_t GetBytesPerPixel() const;
  virtual uint16_t GetSamplesPerPixel() const;
  virtual void SetXResolution(float pixelsPerInch);
  virtual float GetXResolution() const;
  virtual void SetYResolution(float linesPerInch);
  virtual float GetYResolution() const;
  virtual void SetXOrigin(float inches);
  virtual float GetXOrigin() const;
  virtual void SetYOrigin(float inches);
  virtual float GetYOrigin() const;
  virtual void GetPalette(MPalette& out) const;
  virtual void SetPalette(const MPalette& palette);
  // Releases the buffer; the recorded data size stays.
  virtual void FreeData();
  // A buffer of GetDataSize() bytes, content undefined. MR_OUT_OF_MEMORY (and
  // no buffer) when the heap cannot supply it or the format's size does not
  // fit in 32 bits.
  virtual MRESULT AllocateData();
  virtual bool IsAllocated() const;
  // Takes ownership of a malloc'ed buffer of `size` bytes.
  virtual MRESULT AttachData(uint8_t* data, uint32_t size);
  // Hands the buffer and its size to the caller (either output may be null;
  // without `data` the caller owns the buffer it got from GetData, which is
  // not released). MR_OUT_OF_MEMORY, the image unchanged, when there is no
  // memory for the copy.
  virtual MRESULT DetachData(uint8_t** data, uint32_t* size);
  virtual MRESULT ClearData();
  virtual uint8_t* GetData() const;
  // Format, resolutions, palette, user value, data size, position and origins.
  // Leaves the buffer pointer empty without releasing it: for images without one.
  virtual void CopyAttributes(const MBitmap& source);
  virtual void AssignAttributes(const MBitmap& source);
  // Deep copy of attributes and buffer.
  virtual MBitmap& Assign(const MBitmap& source);
  // A new strip (owned by the caller) of `lines` lines from `firstLine` on.
  // Null when the lines are not all inside the image, the image has no buffer,
  // or the strip cannot be allocated.
  virtual MBitmapStrip* ExtractStrip(int32_t firstLine, int32_t lines);
  // Copies the strip's lines back at its first line. MR_LOGIC_ERROR, and
  // nothing copied, when either side has no buffer, the strip's format or
  // width differs, or its lines do not fit.
  virtual MRESULT PutStrip(int32_t unused, MBitmapStrip* strip);
  virtual MRESULT SetPosition(int32_t x, int32_t y);
  // Rounded to the nearest pixel.
  virtual MRESULT SetPositionInches(float x, float y);
  // Truncated, no rounding.
  virtual MRESULT SetPositionMillimeters(float x, float y);
  // Pixel at the current position: grey and palette give the sample three
  // times, 8 and 16-bit RGB its red, green, blue; others leave out untouched.
  virtual void GetPixel(uint16_t out[3]) const;
  virtual uint16_t GetSample(int32_t channel) const;
  // RGB stores in[0..2]; grey and palette store in[1].
  virtual void SetPixel(const uint16_t in[3]);
  // RGB: channel 1 or 2, any other number is channel 0. Grey/palette ignore it.
  virtual void SetSample(uint16_t value, int32_t channel);
  // `count` samples from the current position rightwards / downwards / as a
  // block of w x h line by line; the position advances. MR_LOGIC_ERROR when
  // they would leave the image.
  virtual MRESULT GetRowSamples(int32_t count, uint16_t* out, int32_t channel);
  virtual MRESULT GetColumnSamples(int32_t count, uint16_t* out, int32_t channel);
  virtual MRESULT GetBlockSamples(int32_t w, int32_t h, uint16_t* out, int32_t channel);
  virtual int32_t GetUserValue() const;
  virtual void SetUserValue(int32_t value);

  // A buffer that covers every line of the format (height x bytes per line).
  // Operations that walk the lines refuse images without one: a buffer that
  // was attached short or shrunk would be read and written past its end.
  bool HoldsLines() const;

 private:
  MRESULT LockedSet(int32_t& field, int32_t value);
  void ReleaseBuffer();
  void CopyBufferFrom(const MBitmap& source);
  // Line of the current position, null without lines or a valid position.
  uint8_t* PixelLine() const;
  // `count` samples of one channel from (x, y) on; the caller checked the range.
  void ReadRow(int32_t x, int32_t y, int32_t count, uint16_t* out, int32_t channel) const;

  uint8_t* m_data = nullptr;
  uint32_t m_dataSize = 0;
  bool m_allocated = false;
  int32_t m_pixelType = BITMAPTYPE_GRAY;
  int32_t m_depthCode = BITDEPTH_1;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_alignment = LINEALIGN_BYTE;
  int32_t m_bytesPerLine = 0;
  float m_xResolution = 300.0f;
  float m_yResolution = 300.0f;
  MPalette m_palette;
  int32_t m_userValue = 0;
  float m_xOrigin = 0.0f;
  float m_yOrigin = 0.0f;
  int32_t m_posX = 0;
  int32_t m_posY = 0;
};

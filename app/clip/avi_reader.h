#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reads the small animation clips that dialogs play: AVI files with one video
// stream of 8-bit palette frames, uncompressed or RLE8. Frames come out as
// 32-bit pixels with the background keyed out. Damaged files are refused with
// a status and a message that says where; nothing in a file can make the
// reader allocate more than the limits below or read or write outside its
// buffers.

enum class AviStatus {
  Ok,
  CannotRead,     // the file cannot be opened or read
  NotAvi,         // no RIFF AVI form
  Truncated,      // a chunk or structure runs past its container
  BadHeader,      // missing or inconsistent headers
  Unsupported,    // a valid AVI of a form this reader does not decode
  TooLarge,       // past the limits of frame size or file size
  NoFrames,       // no video frame in the movie list
  BadFrame,       // a frame's data does not decode
};

// A short English description of a status.
const char* AviStatusText(AviStatus status);

class AviReader {
 public:
  static constexpr int kMaxSide = 4096;
  static constexpr int64_t kMaxPixels = 4 * 1024 * 1024;
  static constexpr int64_t kMaxFileBytes = 64 * 1024 * 1024;

  // A file path in any form the drive table resolves.
  AviStatus Open(std::string_view path);
  // The bytes of a whole file, kept by the reader. A failed Open leaves the
  // reader without a clip.
  AviStatus Open(std::vector<uint8_t> bytes);

  // Why the last Open or DecodeFrame failed, with where; empty after success.
  const std::string& Problem() const { return m_problem; }

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int FrameCount() const { return static_cast<int>(m_frames.size()); }
  // Time between frames; the clip's frame rate is a million over it.
  uint32_t MicrosecondsPerFrame() const { return m_microsecondsPerFrame; }

  // Frame `index` as Width() x Height() pixels 0xAARRGGBB, rows from the top.
  // Pixels of the background colour (the first frame's top-left pixel) are
  // 0 (transparent); every other pixel is opaque. A frame that leaves pixels
  // unwritten shows the previous frame's there, as players do.
  AviStatus DecodeFrame(int index, std::vector<uint32_t>& pixels);

 private:
  struct FrameChunk {
    size_t offset;
    size_t size;
  };

  AviStatus Fail(AviStatus status, std::string problem);
  AviStatus Load(std::vector<uint8_t> bytes);
  AviStatus ParseHeaders(std::span<const uint8_t> list);
  AviStatus ParseFormat(std::span<const uint8_t> format);
  AviStatus CollectFrames(std::span<const uint8_t> list, size_t base, int depth);
  AviStatus DecodeInto(int index);
  AviStatus DecodeRle8(int index, std::span<const uint8_t> data);

  std::vector<uint8_t> m_bytes;
  std::string m_problem;
  int m_width = 0;
  int m_height = 0;
  bool m_bottomUp = true;
  bool m_rle8 = false;
  uint32_t m_microsecondsPerFrame = 0;
  bool m_haveStream = false;
  std::vector<uint32_t> m_palette;  // 0x00RRGGBB
  std::vector<FrameChunk> m_frames;
  std::vector<uint8_t> m_indexes;  // the last decoded frame, rows from the top
  int m_decoded = -1;              // its number, -1 for none
  uint32_t m_key = 0;              // the background colour
};


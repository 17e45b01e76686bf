/*
 * Reads a whole RIFF AVI file into memory and turns its 8-bit palette frames into 32-bit pixels on
 * request. Opening by path loads the bytes and hands them to the other Open, whose Load parses the
 * headers, notes where each frame chunk lies, and decodes frame 0 to learn the background colour.
 * Later requests go through DecodeInto, which moves one shared index picture (m_indexes, numbered
 * by m_decoded) forward frame by frame, because a frame may change only part of the one before.
 * Lower-level steps record their message with Fail and pass the status up. A frame can be decoded
 * only after a successful Open.
 */
#include "app/clip/avi_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/file_system.h"

namespace {

// Bounds the recursion of CollectFrames: four nested "rec " lists pass, a fifth is refused.
constexpr int kMaxListDepth = 4;
// An empty frame chunk takes only 8 bytes, so the file size limit alone would still let about 8
// million entries into the frame table.
constexpr size_t kMaxFrames = 100000;
constexpr size_t kMainHeaderBytes = 56;
constexpr size_t kStreamHeaderBytes = 48;  // up to the frame rectangle, which old writers leave out
constexpr size_t kBitmapHeaderBytes = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;

// Little-endian: bytes 34 12 give 0x1234. The caller must have checked that both bytes exist.
uint16_t Get16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The halves are widened to unsigned before the shift, so a high half of 0x8000 or more does not
// run into the sign bit of an int.
uint32_t Get32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(Get16(bytes, at)) | static_cast<uint32_t>(Get16(bytes, at + 2)) << 16;
}

// Compares four bytes and not the literal's closing null. The caller must know that four bytes
// follow `at`.
bool IsCode(std::span<const uint8_t> bytes, size_t at, const char* code) {
  return std::memcmp(bytes.data() + at, code, 4) == 0;
}

// One chunk of a list: its code and its data, inside the list's bounds.
struct Chunk {
  // Counted from the start of the walked list, so visitors read the code through the list and add
  // the base themselves for a place in the file.
  size_t at;  // of the code
  std::span<const uint8_t> data;
};

// Walks the chunks of `list`, which starts at `base` in the file (for
// messages). Each chunk's data lies wholly inside the list, or the walk
// fails. A missing pad byte at the very end is accepted.
template <typename Visit>
AviStatus ForEachChunk(std::span<const uint8_t> list, size_t base, std::string& problem, Visit visit) {
  size_t at = 0;
  while (at < list.size()) {
    // Past this check at least 8 bytes remain, so the subtractions below cannot wrap.
    if (list.size() - at < 8) {
      problem = "chunk header cut short at byte " + std::to_string(base + at);
      return AviStatus::Truncated;
    }
    const uint32_t size = Get32(list, at + 4);
    // Compared with what is left instead of adding `size` to `at`, so a size near 4 GB cannot
    // overflow the sum.
    if (size > list.size() - at - 8) {
      problem = "chunk at byte " + std::to_string(base + at) + " holds " + std::to_string(size) +
                " bytes, only " + std::to_string(list.size() - at - 8) + " follow";
      return AviStatus::Truncated;
    }
    const AviStatus status = visit(Chunk{at, list.subspan(at + 8, size)});
    // A visitor that fails has already set its message; the walk stops and hands its status up.
    if (status != AviStatus::Ok) return status;
    // Chunks start on even offsets, so 3 bytes of data advance by 8 + 3 + 1 = 12. With the last
    // pad byte missing, `at` ends one past the list, which the loop condition accepts.
    at += 8 + static_cast<size_t>(size) + (size % 2);
  }
  return AviStatus::Ok;
}

}  // namespace

const char* AviStatusText(AviStatus status) {
  switch (status) {
    case AviStatus::Ok: return "clip read";
    case AviStatus::CannotRead: return "the clip file cannot be read";
    case AviStatus::NotAvi: return "not an AVI file";
    case AviStatus::Truncated: return "the clip file is cut short";
    case AviStatus::BadHeader: return "the clip's headers are damaged";
    case AviStatus::Unsupported: return "the clip is not an 8-bit uncompressed or RLE8 video";
    case AviStatus::TooLarge: return "the clip is too large";
    case AviStatus::NoFrames: return "the clip holds no frame";
    case AviStatus::BadFrame: return "a frame of the clip is damaged";
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new status lacks a text.
  return "unknown clip status";
}

// Returns the status it was given so that a caller can record the message and leave in one
// statement. It does not touch the clip's data.
AviStatus AviReader::Fail(AviStatus status, std::string problem) {
  m_problem = std::move(problem);
  return status;
}

AviStatus AviReader::Open(std::string_view path) {
  *this = AviReader();
  const std::string name(path);
  platform::RawFile file;
  if (!file.Open(path, platform::RawFile::kRead)) return Fail(AviStatus::CannotRead, "cannot open " + name);
  const int64_t size = file.Seek(0, platform::RawFile::Origin::End);
  if (size < 0 || file.Seek(0, platform::RawFile::Origin::Begin) != 0)
    return Fail(AviStatus::CannotRead, "cannot read " + name);
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxFileBytes) {
    return Fail(AviStatus::TooLarge, name + " holds " + std::to_string(size) + " bytes, more than a clip may");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A short read counts as a failure; otherwise the tail of the buffer would be parsed as zeros.
  if (file.Read(bytes.data(), bytes.size()) != size) return Fail(AviStatus::CannotRead, "cannot read " + name);
  // The other overload resets the reader on failure but keeps the message, which then gets the
  // file name in front.
  const AviStatus status = Open(std::move(bytes));
  if (status != AviStatus::Ok) m_problem = name + ": " + m_problem;
  return status;
}

AviStatus AviReader::Open(std::vector<uint8_t> bytes) {
  *this = AviReader();
  const AviStatus status = Load(std::move(bytes));
  if (status != AviStatus::Ok) {
    // The reset that drops half-parsed headers and frames would also drop the message, so it is
    // carried across.
    std::string problem = std::move(m_problem);
    *this = AviReader();
    m_problem = std::move(problem);
  }
  return status;
}

AviStatus AviReader::Load(std::vector<uint8_t> bytes) {
  // Repeats the limit for callers who pass bytes directly and so skip the check on the file's
  // size.
  if (bytes.size() > static_cast<size_t>(kMaxFileBytes)) return Fail(AviStatus::TooLarge, "more bytes than a clip may hold");
  // Stored before any parsing because the frame table holds offsets into m_bytes, which later
  // decodes still use.
  m_bytes = std::move(bytes);
  const std::span<const uint8_t> file(m_bytes);
  // The length test comes first, so both code comparisons stay inside the data.
  if (file.size() < 12 || !IsCode(file, 0, "RIFF") || !IsCode(file, 8, "AVI ")) {
    return Fail(AviStatus::NotAvi, "no RIFF AVI form at the start");
  }
  const uint32_t riffSize = Get32(file, 4);
  // The form's size counts from byte 8 and includes the four bytes of "AVI ", hence the minimum of
  // 4, which also keeps `riffSize - 4` from wrapping. Bytes after the form are ignored.
  if (riffSize < 4 || riffSize > file.size() - 8) {
    return Fail(AviStatus::Truncated, "the RIFF form holds " + std::to_string(riffSize) + " bytes, only " +
                                          std::to_string(file.size() - 8) + " follow");
  }

  std::span<const uint8_t> movie;
  size_t movieAt = 0;
  bool haveHeaders = false;
  AviStatus status = ForEachChunk(file.subspan(12, riffSize - 4), 12, m_problem, [&](const Chunk& chunk) {
    if (!IsCode(file, 12 + chunk.at, "LIST") || chunk.data.size() < 4) return AviStatus::Ok;
    // The flag is set before parsing, so only the first header list counts.
    if (IsCode(chunk.data, 0, "hdrl") && !haveHeaders) {
      haveHeaders = true;
      return ParseHeaders(chunk.data.subspan(4));
    }
    // The movie list is only remembered here; its frames are collected after the walk, so it may
    // also stand before the headers. An empty one does not block a later one.
    if (IsCode(chunk.data, 0, "movi") && movie.empty()) {
      movie = chunk.data.subspan(4);
      // 12 bytes to the start of the walk, then 12 more for the list's code, size and type.
      movieAt = 12 + chunk.at + 12;
    }
    return AviStatus::Ok;
  });
  if (status != AviStatus::Ok) return status;
  if (!haveHeaders) return Fail(AviStatus::BadHeader, "no header list");
  if (!m_haveStream) return Fail(AviStatus::Unsupported, "no video stream");
  if (m_microsecondsPerFrame == 0) return Fail(AviStatus::BadHeader, "no frame rate");
  status = CollectFrames(movie, movieAt, 0);
  if (status != AviStatus::Ok) return status;
  if (m_frames.empty()) return Fail(AviStatus::NoFrames, "no video frame in the movie list");

  // Decoding frame 0 now yields the background colour and refuses a clip whose first frame is
  // damaged. Damage in later frames shows only when they are decoded.
  status = DecodeInto(0);
  if (status != AviStatus::Ok) return status;
  // Index 0 is the top-left pixel. It exists because both sides are at least 1, and the 256
  // palette entries cover every byte value.
  m_key = m_palette[m_indexes[0]];
  m_problem.clear();
  return AviStatus::Ok;
}

// Takes the frame time from the main header and the format from the first usable video stream. The
// stream's own rate wins, whichever order the chunks come in, because the main header's value is
// applied only after the walk.
AviStatus AviReader::ParseHeaders(std::span<const uint8_t> list) {
  uint32_t mainFrameTime = 0;
  AviStatus status = ForEachChunk(list, 0, m_problem, [&](const Chunk& chunk) {
    if (IsCode(list, chunk.at, "avih")) {
      if (chunk.data.size() < kMainHeaderBytes) return Fail(AviStatus::BadHeader, "main header too short");
      mainFrameTime = Get32(chunk.data, 0);
      return AviStatus::Ok;
    }
    if (!IsCode(list, chunk.at, "LIST") || chunk.data.size() < 4 || !IsCode(chunk.data, 0, "strl") || m_haveStream) {
      return AviStatus::Ok;
    }
    // A stream: only the first video stream counts.
    bool video = false;
    return ForEachChunk(chunk.data.subspan(4), 0, m_problem, [&](const Chunk& part) {
      const auto streamList = chunk.data.subspan(4);
      if (IsCode(streamList, part.at, "strh")) {
        if (part.data.size() < kStreamHeaderBytes) return Fail(AviStatus::BadHeader, "stream header too short");
        // A format chunk is interpreted by the stream header before it, so one that comes first,
        // or follows a header of another type, is skipped.
        video = IsCode(part.data, 0, "vids");
        const uint32_t scale = Get32(part.data, 20);
        const uint32_t rate = Get32(part.data, 24);
        if (video && scale != 0 && rate != 0) {
          // A frame lasts scale / rate seconds: 1001 / 30000 gives 33366.67, rounded to 33367
          // microseconds. Working in double avoids integer overflow.
          const double time = std::round(1e6 * scale / rate);
          // The lower bound keeps a very high rate from rounding to 0, which means no rate; the
          // upper one keeps the conversion to 32 bits defined.
          m_microsecondsPerFrame = static_cast<uint32_t>(std::clamp(time, 1.0, 4294967295.0));
        }
        return AviStatus::Ok;
      }
      if (IsCode(streamList, part.at, "strf") && video) {
        // A format that is refused ends the whole Open; no later video stream is tried.
        const AviStatus format = ParseFormat(part.data);
        if (format == AviStatus::Ok) m_haveStream = true;
        return format;
      }
      return AviStatus::Ok;
    });
  });
  if (status == AviStatus::Ok && m_microsecondsPerFrame == 0) m_microsecondsPerFrame = mainFrameTime;
  return status;
}

AviStatus AviReader::ParseFormat(std::span<const uint8_t> format) {
  if (format.size() < kBitmapHeaderBytes) return Fail(AviStatus::BadHeader, "video format too short");
  const uint32_t headerSize = Get32(format, 0);
  const auto width = static_cast<int32_t>(Get32(format, 4));
  const auto height = static_cast<int32_t>(Get32(format, 8));
  const uint16_t bits = Get16(format, 14);
  const uint32_t compression = Get32(format, 16);
  uint32_t colours = Get32(format, 32);
  // The header may be longer than 40 bytes, with the palette right behind it. The upper bound
  // keeps the subtraction in the palette check from wrapping.
  if (headerSize < kBitmapHeaderBytes || headerSize > format.size()) {
    return Fail(AviStatus::BadHeader, "video format header of " + std::to_string(headerSize) + " bytes");
  }
  if (bits != 8 || (compression != kRgb && compression != kRle8)) {
    return Fail(AviStatus::Unsupported, std::to_string(bits) + " bits a pixel, compression " +
                                            std::to_string(compression));
  }
  // A negative height marks rows stored from the top. INT32_MIN is refused because it has no
  // positive 32-bit counterpart.
  if (width <= 0 || height == 0 || height == INT32_MIN) {
    return Fail(AviStatus::BadHeader, "frame size " + std::to_string(width) + " x " + std::to_string(height));
  }
  const int64_t lines = std::abs(static_cast<int64_t>(height));
  // The product is computed in 64 bits. 4096 x 1024 just reaches the pixel limit, while 4096 x
  // 4096 exceeds it though both sides are allowed.
  if (width > kMaxSide || lines > kMaxSide || width * lines > kMaxPixels) {
    return Fail(AviStatus::TooLarge, "frame size " + std::to_string(width) + " x " + std::to_string(lines));
  }
  // DecodeRle8 counts its lines from the bottom and has no other direction.
  if (height < 0 && compression == kRle8) return Fail(AviStatus::Unsupported, "RLE8 frames stored from the top");
  // Zero in this field stands for the full palette of an 8-bit image.
  if (colours == 0) colours = 256;
  if (colours > 256) return Fail(AviStatus::BadHeader, std::to_string(colours) + " palette colours");
  if (static_cast<size_t>(colours) * 4 > format.size() - headerSize) {
    return Fail(AviStatus::Truncated, "palette of " + std::to_string(colours) + " colours cut short");
  }
  // Fields are set only once every check has passed.
  m_width = width;
  m_height = static_cast<int>(lines);
  m_bottomUp = height > 0;
  m_rle8 = compression == kRle8;
  // Indexes past the palette show black.
  m_palette.assign(256, 0);
  for (uint32_t i = 0; i < colours; ++i) {
    // Entries are stored blue, green, red and a fourth byte that is dropped. The top byte stays 0,
    // so DecodeFrame can simply OR in the alpha.
    const size_t at = headerSize + i * 4;
    m_palette[i] = static_cast<uint32_t>(format[at + 2]) << 16 | static_cast<uint32_t>(format[at + 1]) << 8 |
                   format[at];
  }
  return AviStatus::Ok;
}

// Records where each frame's data lies without decoding it, descending into "rec " lists so that
// frames keep their file order. Other lists and chunks are skipped.
AviStatus AviReader::CollectFrames(std::span<const uint8_t> list, size_t base, int depth) {
  return ForEachChunk(list, base, m_problem, [&](const Chunk& chunk) {
    if (IsCode(list, chunk.at, "LIST")) {
      if (chunk.data.size() < 4 || !IsCode(chunk.data, 0, "rec ")) return AviStatus::Ok;
      if (depth >= kMaxListDepth) return Fail(AviStatus::BadHeader, "lists nested too deep");
      return CollectFrames(chunk.data.subspan(4), base + chunk.at + 12, depth + 1);
    }
    // Frames of stream 0: "00db" uncompressed, "00dc" compressed.
    if (list[chunk.at] != '0' || list[chunk.at + 1] != '0' || list[chunk.at + 2] != 'd' ||
        (list[chunk.at + 3] != 'b' && list[chunk.at + 3] != 'c')) {
      return AviStatus::Ok;
    }
    if (m_frames.size() >= kMaxFrames) return Fail(AviStatus::TooLarge, "more frames than a clip may hold");
    // Every nested list is a view into m_bytes, so the pointer difference is an offset there.
    // Unlike a pointer, it stays valid when the reader is moved or copied.
    m_frames.push_back({static_cast<size_t>(chunk.data.data() - m_bytes.data()), chunk.data.size()});
    return AviStatus::Ok;
  });
}

// Brings m_indexes to frame `index`, which the caller has checked to be in range. With frame 5
// decoded, asking for 7 decodes 6 and 7; asking for 3 clears the picture and decodes 0 to 3.
AviStatus AviReader::DecodeInto(int index) {
  if (index == m_decoded) return AviStatus::Ok;
  int next = m_decoded + 1;
  if (m_decoded < 0 || index < m_decoded) {
    // Pixels that no frame has written yet show palette entry 0.
    m_indexes.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
    next = 0;
  }
  for (; next <= index; ++next) {
    const FrameChunk& frame = m_frames[static_cast<size_t>(next)];
    const std::span<const uint8_t> data(m_bytes.data() + frame.offset, frame.size);
    AviStatus status = AviStatus::Ok;
    if (data.empty()) {
      // An empty chunk repeats the frame before it.
    } else if (m_rle8) {
      status = DecodeRle8(next, data);
    } else {
      // Stored rows are padded to a multiple of 4 bytes: width 5 takes 8.
      const size_t stride = (static_cast<size_t>(m_width) + 3) & ~static_cast<size_t>(3);
      if (data.size() < stride * static_cast<size_t>(m_height)) {
        status = Fail(AviStatus::BadFrame, "frame " + std::to_string(next) + " holds " + std::to_string(data.size()) +
                                               " bytes, needs " + std::to_string(stride * m_height));
      } else {
        for (int y = 0; y < m_height; ++y) {
          // With height 2 stored bottom-up, the top row y = 0 is read from stored row 1.
          const size_t row = static_cast<size_t>(m_bottomUp ? m_height - 1 - y : y);
          std::memcpy(&m_indexes[static_cast<size_t>(y) * static_cast<size_t>(m_width)], &data[row * stride],
                      static_cast<size_t>(m_width));
        }
      }
    }
    if (status != AviStatus::Ok) {
      // The failed frame may have overwritten part of the picture, so the next request must start
      // again from frame 0.
      m_decoded = -1;
      return status;
    }
    m_decoded = next;
  }
  return AviStatus::Ok;
}

// Applies a stream of byte pairs on top of the previous frame: a count above 0 repeats a value, a
// count of 0 introduces a mark, a move or literal pixels. Pixels it does not reach keep their old
// index.
AviStatus AviReader::DecodeRle8(int index, std::span<const uint8_t> data) {
  const std::string frame = "frame " + std::to_string(index) + ": ";
  size_t at = 0;
  int x = 0;
  int line = 0;  // from the bottom
  // Checks that `count` pixels fit from the current place on.
  auto place = [&](int count) -> uint8_t* {
    // x does not exceed m_width, so the difference is not negative. A run may not wrap onto the
    // next line.
    if (line >= m_height || count > m_width - x) return nullptr;
    const auto y = static_cast<size_t>(m_height - 1 - line);
    return &m_indexes[y * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
  };
  // Each advance of `at` is checked first, so the difference cannot wrap. A single leftover byte
  // is ignored.
  while (data.size() - at >= 2) {
    const uint8_t count = data[at];
    const uint8_t value = data[at + 1];
    at += 2;
    if (count > 0) {
      uint8_t* out = place(count);
      if (out == nullptr) {
        return Fail(AviStatus::BadFrame, frame + "a run past the end of line " + std::to_string(line) +
                                             " at byte " + std::to_string(at - 2));
      }
      std::memset(out, value, count);
      x += count;
    } else if (value == 0) {  // end of line
      x = 0;
      // The line may step past the top here; `place` refuses any pixels drawn there.
      ++line;
    } else if (value == 1) {  // end of frame
      return AviStatus::Ok;
    } else if (value == 2) {  // move right and up
      if (data.size() - at < 2) return Fail(AviStatus::BadFrame, frame + "a move cut short");
      x += data[at];
      line += data[at + 1];
      at += 2;
      // Landing exactly on the right or top edge is allowed, since nothing is drawn by the move
      // itself.
      if (x > m_width || line > m_height) return Fail(AviStatus::BadFrame, frame + "a move out of the frame");
    } else {  // `value` literal pixels, padded to an even count
      // The values 0 to 2 are taken, so at least 3 pixels follow: 3 pixels occupy 4 bytes, 4 also
      // occupy 4.
      const size_t stored = value + (value % 2u);
      if (data.size() - at < stored) return Fail(AviStatus::BadFrame, frame + "a literal stretch cut short");
      uint8_t* out = place(value);
      if (out == nullptr) {
        return Fail(AviStatus::BadFrame, frame + "literal pixels past the end of line " + std::to_string(line));
      }
      std::memcpy(out, &data[at], value);
      x += value;
      at += stored;
    }
  }
  // Data that ends without an end mark leaves the rest as it was.
  return AviStatus::Ok;
}

// A failure leaves `pixels` as it was and keeps the clip open, so other frames can still be asked
// for.
AviStatus AviReader::DecodeFrame(int index, std::vector<uint32_t>& pixels) {
  if (index < 0 || index >= FrameCount()) {
    return Fail(AviStatus::BadFrame, "no frame " + std::to_string(index) + " in a clip of " +
                                         std::to_string(FrameCount()));
  }
  const AviStatus status = DecodeInto(index);
  if (status != AviStatus::Ok) return status;
  pixels.resize(m_indexes.size());
  for (size_t i = 0; i < m_indexes.size(); ++i) {
    const uint32_t colour = m_palette[m_indexes[i]];
    // Compares colours, not indexes, so every palette entry with the background's colour turns
    // transparent. Opaque black stays distinct as 0xFF000000.
    pixels[i] = colour == m_key ? 0 : 0xFF000000u | colour;
  }
  m_problem.clear();
  return AviStatus::Ok;
}


#include "scanner/scan_transfer.h"

#include <algorithm>
#include <cstring>

#include "imaging/bitmap.h"
#include "scanner/access_library.h"
#include "scanner/command_table.h"
#include "scanner/scanner_commands.h"

namespace {

constexpr int kRowYResolution = 9;
constexpr int kRowBytesPerLine = 52;
constexpr int kRowNumberOfViews = 93;
constexpr int kRowViewType = 94;
constexpr int kRowCompression = 88;

// Planning the interleave failed; StatusToResult makes it MR_LOGIC_ERROR.
constexpr ScannerStatus kPlanFailed = 8;

constexpr int kLargestLiteralHeader = 128;
constexpr int kRepeatBase = 257;

struct OneViewReader {
  int16_t compression = 0;
  // The scanner counts bytes per line in 16 bits without a sign: a full-bed
  // 1200 dpi 30-bit line is 61200 bytes.
  uint16_t bytesPerLine = 0;
  StagingBuffer buffer;
  LineProgress line;
};

struct TwoViewReader {
  int16_t compression[2] = {0, 0};
  uint16_t bytesPerLine[2] = {0, 0};
  StagingBuffer buffer;
  LineProgress line;
  InterleavePlan plan;
};

// Run-length data come in millions of runs of a few bytes each, so the runs
// away from the ends of the buffered bytes and of the line are decoded
// without a length check per byte: a literal is copied in whole pieces of
// kPiece bytes, at least kFirstPiece, a repeat filled in whole pieces, and
// the excess past a run's end is overwritten by the runs after it. A run's
// longest form then always fits in what is left: no literal can pass the
// line's end there, and no repeat needs its copies dropped.
constexpr size_t kPiece = 16;
constexpr size_t kFirstPiece = 2 * kPiece;
constexpr size_t kLongestLiteral = kLargestLiteralHeader + 1;
constexpr size_t kWholeRunOutput = kLongestLiteral + kPiece - 1;  // the most a run writes
constexpr size_t kWholeRunInput = 1 + kWholeRunOutput;             // the most a run reads
// A run moves the line on by at most kLongestLiteral bytes and the input by
// one more.
constexpr size_t kTwoRunsOutput = kLongestLiteral + kWholeRunOutput;
constexpr size_t kTwoRunsInput = kLongestLiteral + 1 + kWholeRunInput;

using Piece = uint8_t __attribute__((vector_size(kPiece)));
using PieceWords = uint32_t __attribute__((vector_size(kPiece)));

void CopyPiece(uint8_t* to, const uint8_t* from) {
  Piece piece;
  std::memcpy(&piece, from, kPiece);
  std::memcpy(to, &piece, kPiece);
}

// Most literals of a scan are shorter than kFirstPiece: two pieces without a
// loop, the rest only for the long ones.
void CopyPieces(uint8_t* to, const uint8_t* from, size_t count) {
  for (size_t at = 0; at < kFirstPiece; at += kPiece) {
    CopyPiece(to + at, from + at);
  }
  if (count > kFirstPiece) [[unlikely]] {
    for (size_t at = kFirstPiece; at < count; at += kPiece) {
      CopyPiece(to + at, from + at);
    }
  }
}

// Repeats of a scan are almost all shorter than one piece.
void FillPieces(uint8_t* to, uint8_t value, size_t count) {
  const PieceWords piece = PieceWords{} + value * 0x01010101u;
  std::memcpy(to, &piece, kPiece);
  if (count > kPiece) [[unlikely]] {
    for (size_t at = kPiece; at < count; at += kPiece) {
      std::memcpy(to + at, &piece, kPiece);
    }
  }
}

// Decodes whole runs from in[used] into line[produced] while both have room
// for the longest; stops at a run boundary. The run headers form a chain (each
// sits where the one before says), so the loop keeps that chain to one load
// and one add per run.
void DecodeWholeRuns(const uint8_t* in, size_t available, size_t& used, uint8_t* line,
                     size_t bytesPerLine, size_t& produced) {
  if (available - used < kWholeRunInput || bytesPerLine - produced < kWholeRunOutput) {
    return;
  }
  const uint8_t* from = in + used;
  uint8_t* to = line + produced;
  const auto decodeRun = [&from, &to] {
    const size_t header = *from;
    if (header <= kLargestLiteralHeader) {
      CopyPieces(to, from + 1, header + 1);
      to += header + 1;
      from += header + 2;
    } else {
      const size_t count = kRepeatBase - header;
      FillPieces(to, from[1], count);
      to += count;
      from += 2;
    }
  };
  // Two runs to a check while there is room for two of the longest.
  if (available - used >= kTwoRunsInput && bytesPerLine - produced >= kTwoRunsOutput) {
    const uint8_t* const lastFromForTwo = in + available - kTwoRunsInput;
    uint8_t* const lastToForTwo = line + bytesPerLine - kTwoRunsOutput;
    while (from <= lastFromForTwo && to <= lastToForTwo) {
      decodeRun();
      decodeRun();
    }
  }
  const uint8_t* const lastFrom = in + available - kWholeRunInput;
  uint8_t* const lastTo = line + bytesPerLine - kWholeRunOutput;
  while (from <= lastFrom && to <= lastTo) {
    decodeRun();
  }
  used = static_cast<size_t>(from - in);
  produced = static_cast<size_t>(to - line);
}

OneViewReader& OneView() {
  static OneViewReader reader;
  return reader;
}

TwoViewReader& TwoViews() {
  static TwoViewReader reader;
  return reader;
}

bool ScannerUnreachable(ScannerStatus status) {
  return status == SCN_IO_ERROR || status == SCN_BAD_RESPONSE || status == SCN_NULL_RESPONSE;
}

// The error stack before a scan starts: device errors are no reason to stop.
ScannerStatus CheckBeforeStart() {
  const ScannerStatus status = CheckScannerError();
  return ScannerUnreachable(status) ? status : SCN_OK;
}

// Uncompressed one-view data, straight into the destination.
ScannerStatus ReadDirect(std::span<uint8_t> destination, size_t& delivered) {
  while (delivered < destination.size()) {
    const size_t ask = std::min(destination.size() - delivered, kChunkLimit);
    const int got = ScannerRead(reinterpret_cast<char*>(destination.data() + delivered),
                                static_cast<int>(ask));
    if (got < 0) {
      delivered = 0;
      return SCN_IO_ERROR;
    }
    if (got == 0) {
      break;  // the scanner has nothing more; the caller sees the shortfall
    }
    delivered += static_cast<size_t>(got);
  }
  return SCN_OK;
}

// Moves the unread bytes to the start and reads into the space after them.
// The bytes read, or a negative failure.
int Refill(StagingBuffer& buffer) {
  const size_t unread = buffer.Unread();
  std::memmove(buffer.bytes, buffer.bytes + buffer.readPosition, unread);
  buffer.readPosition = 0;
  const int got =
      ScannerRead(reinterpret_cast<char*>(buffer.bytes + unread), static_cast<int>(buffer.free));
  // A library that fills the whole space is likely to have more; one that
  // leaves some empty may be at the end, and nothing may be left waiting.
  buffer.moreToCome = got > 0 && static_cast<size_t>(got) == buffer.free;
  if (got > 0) {
    buffer.free -= static_cast<size_t>(got);
  }
  return got;
}

// The staging loop: decodes lines while the buffer holds bytes, refills when a
// line needs more. Every pass reads bytes, consumes bytes or ends the loop,
// and every line decoded moves the destination on, so it always ends.
template <typename DecodeNextLine>
ScannerStatus StageLines(StagingBuffer& buffer, const LineProgress& line, bool restart,
                         DecodeNextLine decodeNextLine) {
  bool refill = restart || buffer.Unread() == 0;
  if (refill) {
    buffer.Empty();
  }
  for (;;) {
    if (refill && Refill(buffer) < 0) {
      return SCN_IO_ERROR;
    }
    if (buffer.Unread() == 0) {
      return line.Started() ? SCN_END_OF_DATA : SCN_OK;
    }
    const ScannerStatus status = decodeNextLine();
    if (status == SCN_OUTPUT_FULL) {
      return SCN_OK;
    }
    if (status == SCN_BAD_DATA) {
      return status;
    }
    // A line that ended with the buffered bytes is no end of the data.
    refill = status == SCN_NEED_DATA || buffer.Unread() == 0;
  }
}

}  // namespace

ScannerStatus DecodeLine(int16_t compression, size_t bytesPerLine, StagingBuffer& buffer,
                         LineProgress& line, std::span<uint8_t> destination, size_t& delivered) {
  if (bytesPerLine == 0) {
    return SCN_BAD_DATA;
  }
  // A line under way is written from its start too: it must fit whole even
  // when it goes on in a destination other than the one it started in.
  if (bytesPerLine > destination.size() - std::min(delivered, destination.size())) {
    return SCN_OUTPUT_FULL;
  }
  uint8_t* out = destination.data() + delivered;
  const uint8_t* in = buffer.bytes + buffer.readPosition;
  const size_t available = buffer.Unread();
  size_t used = 0;
  if (compression == 0) {
    used = std::min(bytesPerLine - line.produced, available);
    std::memcpy(out + line.produced, in, used);
    line.produced += used;
  } else {
    while (line.produced < bytesPerLine) {
      if (line.literalLeft > 0) {
        const size_t n = std::min(line.literalLeft, available - used);
        std::memcpy(out + line.produced, in + used, n);
        line.produced += n;
        line.literalLeft -= n;
        used += n;
        if (line.literalLeft > 0) {
          break;
        }
        continue;
      }
      if (line.repeatCount == 0) {
        DecodeWholeRuns(in, available, used, out, bytesPerLine, line.produced);
        if (line.produced == bytesPerLine) {
          break;
        }
        // The last few runs wait for the refill, which brings them back
        // among enough bytes to be decoded whole.
        if (buffer.moreToCome && available - used < kWholeRunInput) {
          break;
        }
      }
      if (used == available) {
        break;
      }
      if (line.repeatCount > 0) {
        const size_t n = std::min<size_t>(line.repeatCount, bytesPerLine - line.produced);
        std::memset(out + line.produced, in[used++], n);
        line.produced += n;
        line.repeatCount = 0;
        continue;
      }
      const int header = in[used++];
      if (header <= kLargestLiteralHeader) {
        line.literalLeft = static_cast<size_t>(header) + 1;
        if (line.literalLeft > bytesPerLine - line.produced) {
          return SCN_BAD_DATA;
        }
      } else {
        line.repeatCount = kRepeatBase - header;
      }
    }
  }
  buffer.readPosition += used;
  buffer.free += used;
  if (line.produced < bytesPerLine) {
    return SCN_NEED_DATA;
  }
  line = LineProgress{};
  delivered += bytesPerLine;
  return SCN_OK;
}

ScannerStatus ReadScanData(int startRow, std::span<uint8_t> destination, size_t& delivered) {
  delivered = 0;
  OneViewReader& reader = OneView();
  if (startRow != kContinueScan) {
    ScannerStatus status = CheckBeforeStart();
    if (status != SCN_OK) {
      return status;
    }
    int16_t compression = 0;
    status = InquireNumber(kRowCompression, kPresentValue, compression);
    if (status != SCN_OK && status != SCN_NULL_RESPONSE) {
      return status;
    }
    int16_t bytesPerLine = 0;
    status = InquireNumber(kRowBytesPerLine, kPresentValue, bytesPerLine);
    if (status != SCN_OK) {
      return status;
    }
    status = SendSet(startRow, 0);
    if (status != SCN_OK) {
      return status;
    }
    reader.compression = compression;
    reader.bytesPerLine = static_cast<uint16_t>(bytesPerLine);
    reader.line = LineProgress{};
  }
  if (reader.compression == 0) {
    return ReadDirect(destination, delivered);
  }
  const ScannerStatus status =
      StageLines(reader.buffer, reader.line, startRow != kContinueScan, [&] {
        return DecodeLine(reader.compression, reader.bytesPerLine, reader.buffer, reader.line,
                          destination, delivered);
      });
  if (status == SCN_IO_ERROR) {
    delivered = 0;
  }
  return status;
}

// A scan that stopped early: the scanner's error stack names a reason the
// user can act on, else `otherwise`.
MRESULT StoppedScanResult(MRESULT otherwise) {
  switch (const MRESULT reason = StatusToResult(CheckScannerError())) {
    case MR_LID_OPEN:
    case MR_FEEDER_JAMMED:
    case MR_FEEDER_EMPTY:
      return reason;
    default:
      return otherwise;
  }
}

MRESULT ShortTransferResult() { return StoppedScanResult(MR_SCAN_FAILED); }

// Data that stop inside a line are a stopped scan as well.
MRESULT FailedTransferResult(ScannerStatus status) {
  return status == SCN_END_OF_DATA ? StoppedScanResult(StatusToResult(status)) : StatusToResult(status);
}

uint32_t ByteSum(const uint8_t* bytes, size_t count) {
  uint64_t total = 0;
  size_t at = 0;
#if defined(__SSE2__)
  // The sum of absolute differences from zero adds 8 bytes into each 64-bit
  // half: a whole scan is summed as fast as it can be read. Four sums apart
  // keep the additions from waiting on each other.
  using Bytes16 = char __attribute__((vector_size(16)));
  using Words = uint64_t __attribute__((vector_size(16)));
  const auto sumOf = [bytes](size_t from) {
    Bytes16 piece;
    std::memcpy(&piece, bytes + from, sizeof piece);
    return reinterpret_cast<Words>(__builtin_ia32_psadbw128(piece, Bytes16{}));
  };
  Words sums[4] = {};
  for (; count - at >= 64; at += 64) {
    sums[0] += sumOf(at);
    sums[1] += sumOf(at + 16);
    sums[2] += sumOf(at + 32);
    sums[3] += sumOf(at + 48);
  }
  const Words all = sums[0] + sums[1] + sums[2] + sums[3];
  total = all[0] + all[1];
#else
  // Eight bytes at a time, added pairwise into four 16-bit lanes that are
  // emptied before they can overflow (128 words add at most 65280 to a lane).
  constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
  constexpr size_t kWordsPerBlock = 128;
  while (count - at >= 8) {
    const size_t words = std::min((count - at) / 8, kWordsPerBlock);
    uint64_t lanes = 0;
    for (size_t i = 0; i < words; ++i, at += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + at, 8);
      lanes += (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
    }
    total += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
  }
#endif
  for (; at < count; ++at) {
    total += bytes[at];
  }
  return static_cast<uint32_t>(total);
}

MRESULT ReadChunked(int32_t bytesPerLine, uint8_t* destination, int32_t lines, int startRow) {
  if (bytesPerLine <= 0 || lines < 0 || (destination == nullptr && lines > 0)) {
    return MR_LOGIC_ERROR;
  }
  const size_t lineBytes = static_cast<size_t>(bytesPerLine);
  const size_t total = lineBytes * static_cast<size_t>(lines);
  if (total <= kChunkLimit) {
    size_t delivered = 0;
    const ScannerStatus status = ReadScanData(startRow, {destination, total}, delivered);
    if (status != SCN_OK) {
      return FailedTransferResult(status);
    }
    return delivered == total ? MR_OKAY : ShortTransferResult();
  }
  // A line longer than a chunk travels alone, in several reads.
  const size_t linesPerChunk = std::max<size_t>(kChunkLimit / lineBytes, 1);
  // Each chunk is summed as it lands and again once the next one has landed,
  // both times while it is still in cache: a whole scan read back from memory
  // for the check would cost as much as a copy of it.
  uint32_t landedSum = 0;
  uint32_t checkSum = 0;
  size_t previous = 0;  // the start of the chunk that landed before the newest one
  size_t done = 0;
  int start = startRow;
  while (done < total) {
    const size_t chunk = std::min(linesPerChunk * lineBytes, total - done);
    size_t delivered = 0;
    const ScannerStatus status = ReadScanData(start, {destination + done, chunk}, delivered);
    start = kContinueScan;
    if (status != SCN_OK) {
      return FailedTransferResult(status);
    }
    if (delivered != chunk) {
      return ShortTransferResult();
    }
    landedSum += ByteSum(destination + done, chunk);
    checkSum += ByteSum(destination + previous, done - previous);
    previous = done;
    done += chunk;
  }
  checkSum += ByteSum(destination + previous, total - previous);
  return checkSum == landedSum ? MR_OKAY : MR_SCAN_DATA_CORRUPTED;
}

void StoreSamples16(uint8_t* samples, size_t count, int shift) {
  for (size_t i = 0; i < count; ++i, samples += 2) {
    const auto value = static_cast<uint16_t>(((samples[0] << 8) | samples[1]) << shift);
    samples[0] = static_cast<uint8_t>(value & 0xFF);
    samples[1] = static_cast<uint8_t>(value >> 8);
  }
}

MRESULT ReadIntoBitmap(MBitmap& bitmap, int startRow) {
  if (!bitmap.IsAllocated() || bitmap.GetData() == nullptr) {
    return MR_LOGIC_ERROR;
  }
  const MRESULT result =
      ReadChunked(bitmap.GetBytesPerLine(), bitmap.GetData(), bitmap.GetHeight(), startRow);
  if (result == MR_OKAY && bitmap.GetDepthCode() == BITDEPTH_16) {
    constexpr int kTenToSixteenBits = 6;
    StoreSamples16(bitmap.GetData(),
                   static_cast<size_t>(bitmap.GetPixelCount()) * bitmap.GetSamplesPerPixel(),
                   kTenToSixteenBits);
  }
  return result;
}

InterleavePlan PlanInterleave(int yResolution0, int yResolution1) {
  InterleavePlan plan;
  if (yResolution0 <= yResolution1) {
    const int q = yResolution1 / yResolution0;
    const int r = (q / 2 + 1) % q;
    plan.period[0] = 1;
    plan.period[1] = q;
    plan.counter[0] = 0;
    plan.counter[1] = r;
    plan.current = r != 0 ? 1 : 0;
  } else {
    const int q = yResolution0 / yResolution1;
    plan.period[0] = q;
    plan.period[1] = 1;
    plan.counter[0] = q / 2;
    plan.counter[1] = 0;
    plan.current = 0;
  }
  return plan;
}

namespace {

// Reads the plan from both views' settings and leaves the view type as found.
ScannerStatus PlanTwoViews(TwoViewReader& reader) {
  int16_t savedViewType = 0;
  if (InquireNumber(kRowViewType, kPresentValue, savedViewType) != SCN_OK) {
    return kPlanFailed;
  }
  SendSet(kRowViewType, 0);
  int16_t views = 0;
  if (InquireNumber(kRowNumberOfViews, kPresentValue, views) != SCN_OK || views != 2) {
    return kPlanFailed;
  }
  int16_t yResolution[2] = {0, 0};
  for (int view = 0; view < 2; ++view) {
    if (view == 1) {
      SendSet(kRowViewType, 1);
    }
    int16_t bytesPerLine = 0;
    if (InquireNumber(kRowYResolution, kPresentValue, yResolution[view]) != SCN_OK ||
        InquireNumber(kRowCompression, kPresentValue, reader.compression[view]) != SCN_OK ||
        InquireNumber(kRowBytesPerLine, kPresentValue, bytesPerLine) != SCN_OK ||
        yResolution[view] <= 0) {
      return kPlanFailed;
    }
    reader.bytesPerLine[view] = static_cast<uint16_t>(bytesPerLine);
  }
  reader.plan = PlanInterleave(yResolution[0], yResolution[1]);
  SendSet(kRowViewType, savedViewType);
  reader.buffer.readPosition = 0;
  return SCN_OK;
}

}  // namespace

ScannerStatus ReadTwoViews(int startRow, std::span<uint8_t> destination0, size_t& delivered0,
                           std::span<uint8_t> destination1, size_t& delivered1) {
  TwoViewReader& reader = TwoViews();
  delivered0 = 0;
  delivered1 = 0;
  if (startRow != kContinueScan) {
    ScannerStatus status = PlanTwoViews(reader);
    if (status != SCN_OK) {
      return status;
    }
    status = CheckBeforeStart();
    if (status != SCN_OK) {
      return status;
    }
    status = SendSet(startRow, 0);
    if (status != SCN_OK) {
      return status;
    }
    reader.line = LineProgress{};
  }
  const std::span<uint8_t> destinations[2] = {destination0, destination1};
  size_t* delivered[2] = {&delivered0, &delivered1};
  const ScannerStatus status =
      StageLines(reader.buffer, reader.line, startRow != kContinueScan, [&] {
        InterleavePlan& plan = reader.plan;
        const auto decodeFor = [&](int view) {
          return DecodeLine(reader.compression[view], reader.bytesPerLine[view], reader.buffer,
                            reader.line, destinations[view], *delivered[view]);
        };
        int view = plan.current;
        ScannerStatus decoded = decodeFor(view);
        // Resolutions need not be a whole ratio apart, nor the windows alike:
        // once one view has all its lines, the lines left are the other's.
        if (decoded == SCN_OUTPUT_FULL) {
          view = 1 - view;
          plan.current = view;
          decoded = decodeFor(view);
        }
        if (decoded == SCN_OK && ++plan.counter[view] >= plan.period[view]) {
          plan.counter[view] = 0;
          plan.current = 1 - view;
        }
        return decoded;
      });
  if (status == SCN_IO_ERROR) {
    delivered0 = 0;
    delivered1 = 0;
  }
  return status;
}

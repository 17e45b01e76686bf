#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/mresult.h"
#include "scanner/scanner_status.h"

class MBitmap;

// Moving a scan's image data from the scanner into pixel storage: the scan
// start, reads the access library can take, run-length lines, the two-view
// interleave, the sum check and the widening of 10-bit samples.
//
// The reader states below are process-wide: one scan at a time. A call with
// a start row starts a scan and forgets what was left of the last one; a
// call with start row 0 continues where the previous call stopped.

// The command row that starts a scan; 0 continues a scan already started.
inline constexpr int kStartScanRow = 2;
inline constexpr int kContinueScan = 0;

// No one-view library read asks for more.
inline constexpr size_t kChunkLimit = 60000;

inline constexpr size_t kStagingBufferSize = 8192;

// The bytes between the scanner and the line decoder. The unread bytes start
// at readPosition; free counts the bytes not holding unread data.
struct StagingBuffer {
  uint8_t bytes[kStagingBufferSize];
  size_t readPosition = 0;
  size_t free = kStagingBufferSize;
  // The last read filled the buffer: the decoder may leave the runs at its
  // end for after the next read.
  bool moreToCome = false;

  size_t Unread() const { return kStagingBufferSize - free; }
  void Empty() {
    readPosition = 0;
    free = kStagingBufferSize;
    moreToCome = false;
  }
};

// A line under way. A line may need more bytes than the staging buffer holds
// (a 600 dpi colour line is 15300 bytes), so its decoding carries over refills.
struct LineProgress {
  size_t produced = 0;     // bytes of the line written so far
  size_t literalLeft = 0;  // bytes still to copy of a literal run
  int repeatCount = 0;     // copies of a repeat run whose byte has not arrived

  bool Started() const { return produced > 0 || literalLeft > 0 || repeatCount > 0; }
};

// Decodes the buffered bytes into the line at destination[delivered]. When the
// line is complete, delivered grows by its length and the result is SCN_OK;
// when the buffer runs out first, the bytes taken so far stay in `line` and the
// result is SCN_NEED_DATA. SCN_OUTPUT_FULL, with nothing done, when the line
// would not fit; SCN_BAD_DATA for a line length of 0 and for a literal run that
// does not end inside its line.
//
// Compression 0 copies the line. Otherwise each run starts with a header byte
// h: up to 128 starts a literal run of h + 1 bytes, above 128 a repeat run of
// the next byte 257 - h times, copies past the end of the line dropped.
ScannerStatus DecodeLine(int16_t compression, size_t bytesPerLine, StagingBuffer& buffer,
                         LineProgress& line, std::span<uint8_t> destination, size_t& delivered);

// One view. With a start row: looks at the error stack, reads the compression
// and bytes per line, sends the start. Uncompressed data go straight into the
// destination in reads of at most kChunkLimit bytes; compressed data through
// the staging buffer. Stops when the destination is full or the scanner sends
// nothing more; SCN_END_OF_DATA when that leaves a line half done. `delivered`
// counts the bytes written (0 after a failed read).
ScannerStatus ReadScanData(int startRow, std::span<uint8_t> destination, size_t& delivered);

// `lines` lines of `bytesPerLine` bytes, in chunks of as many whole lines as
// fit in kChunkLimit bytes (one line when one does not fit). Each chunk of a
// chunked transfer is summed as it lands and again after the next read, which
// must have left it alone. ShortTransferResult when fewer bytes arrive than
// asked for, MR_SCAN_DATA_CORRUPTED when the sums differ or the data break the
// line format.
MRESULT ReadChunked(int32_t bytesPerLine, uint8_t* destination, int32_t lines, int startRow);

// The result of a scan whose data stopped short. A scanner that stops for a
// reason of its own (the lid open, the feeder jammed or empty) puts it on its
// error stack, and the user is told that reason; any other shortfall, or an
// error stack that cannot be read, is MR_SCAN_FAILED.
MRESULT ShortTransferResult();

// Fills the bitmap's storage; 16-bit samples, sent as 10-bit values most
// significant byte first, become the bitmap's little-endian words times 64.
MRESULT ReadIntoBitmap(MBitmap& bitmap, int startRow);

// The order in which two views' lines arrive: each view sends `period` lines
// in a row, then the other view's turn comes.
struct InterleavePlan {
  int period[2] = {1, 1};
  int counter[2] = {0, 0};
  int current = 0;
};

// The plan for two Y resolutions, both above 0.
InterleavePlan PlanInterleave(int yResolution0, int yResolution1);

// Two interleaved views, always through the staging buffer. With a start row
// the plan is made from both views' settings first (status 8 when an inquiry
// fails or a resolution is not above 0). Once a view is full the remaining
// lines go to the other; the reading stops when both are. Sample values are
// left as sent.
ScannerStatus ReadTwoViews(int startRow, std::span<uint8_t> destination0, size_t& delivered0,
                           std::span<uint8_t> destination1, size_t& delivered1);

// Wrapping 32-bit sum of the bytes, for the transfer check.
uint32_t ByteSum(const uint8_t* bytes, size_t count);

// Rewrites 16-bit samples sent most significant byte first as the image's
// little-endian words, shifted left by `shift` bits.
void StoreSamples16(uint8_t* samples, size_t count, int shift);

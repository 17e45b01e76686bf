/*
 * Reads the scanner's present settings, turns them into bitmap formats and runs scans into bitmaps
 * of those formats. TakeSnapshot and ConfigureBitmap give Prepare one prototype per view in
 * m_views; the scan methods accept only bitmaps that match these prototypes and leave the reading
 * to the transfer functions. Prepare must come first and Finish last, because Prepare toggles the
 * scanner's negative setting and Finish toggles it back. ScanBand may be called repeatedly in
 * between, with m_linesDone carrying the position from band to band. AcquireViews runs the whole
 * sequence in one call.
 */
#include "scanner/scan_acquisition.h"

#include <algorithm>
#include <new>

#include "imaging/bitmap.h"
#include "imaging/bitmap_strip.h"
#include "scanner/command_table.h"
#include "scanner/model_identification.h"
#include "scanner/scan_settings.h"
#include "scanner/scan_transfer.h"
#include "scanner/scanner_commands.h"
#include "scanner/scanner_connection.h"

namespace {

constexpr int kRowNegative = 22;
constexpr float kScannerUnitsPerInch = 300.0f;
constexpr int kMaxViews = 2;

// Data type 4 on a group 1 model is 4-bit grey.
constexpr int16_t kGreyDataType = 4;
constexpr int16_t kGroupOneGreyWidth = 4;

// Models outside the three groups, such as 0 and 12, give 0, which sends TakeSnapshot to its
// default branch.
int ModelGroup(int model) {
  switch (model) {
    case 1:
      return 1;
    case 2:
    case 4:
    case 7:
    case 8:
      return 2;
    case 3:
    case 5:
    case 6:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
      return 3;
    default:
      return 0;
  }
}

// The present value of a row; 0 when the inquiry fails.
int16_t Present(int row) {
  int16_t value = 0;
  InquireNumber(row, kPresentValue, value);
  return value;
}

// These statuses mean no usable answer came back. Other errors are the device's own reports, and
// settings can still be read despite them.
bool ScannerUnreachable(ScannerStatus status) {
  return status == SCN_IO_ERROR || status == SCN_BAD_RESPONSE || status == SCN_NULL_RESPONSE;
}

}  // namespace

ScannerStatus TakeSnapshot(ScanSnapshot& snapshot) {
  if (ScannerUnreachable(CheckScannerError())) {
    return SCN_IO_ERROR;
  }
  ScanSnapshot& s = snapshot;
  s.model = static_cast<int16_t>(IdentifyModel());
  s.row54 = Present(54);
  s.pixelsPerLine = Present(51);
  // The inquiry yields a signed 16-bit number, so a line of 61200 bytes arrives as -4336; the cast
  // restores 61200.
  s.bytesPerLine = static_cast<uint16_t>(Present(52));
  s.lines = Present(53);
  s.imageBytes = static_cast<uint32_t>(s.bytesPerLine) * static_cast<uint32_t>(s.lines);
  // Stricter than the first check: any error on the stack ends the snapshot here, and the fields
  // below keep the values they had on entry.
  if (const ScannerStatus status = CheckScannerError(); status != SCN_OK) {
    return status;
  }
  s.dataType = Present(25);
  s.row27 = Present(27);
  s.xResolution = Present(8);
  s.yResolution = Present(9);
  s.xScaling = Present(10);
  s.yScaling = Present(11);
  s.brightness = Present(20);
  s.negative = Present(22);
  s.row24 = Present(24);
  s.windowMode = 0;
  s.xPosition = Present(16);
  s.yPosition = Present(17);
  s.xExtent = Present(18);
  s.yExtent = Present(19);
  s.contrast = 0;
  s.mirror = 0;
  s.toneMap = 0;
  s.row35 = 0;
  s.row36 = 0;
  s.row34 = 3;
  // Group 3 has the rows of group 2 and three more, so it reads its own first and falls through.
  switch (ModelGroup(s.model)) {
    case 1:
      s.dataWidth = s.dataType == kGreyDataType ? kGroupOneGreyWidth : 1;
      break;
    case 3:
      s.row35 = Present(35);
      s.row36 = Present(36);
      s.row34 = Present(34);
      [[fallthrough]];
    case 2:
      s.mirror = Present(23);
      s.contrast = Present(21);
      s.dataWidth = Present(26);
      s.toneMap = Present(28);
      break;
    default:
      // Integer division drops the padding bits at a line's end: 2550 one-bit pixels in 319 bytes
      // give 2552 / 2550 = 1. The test keeps a failed inquiry, which reads as 0 pixels, from
      // dividing by zero.
      s.dataWidth = s.pixelsPerLine > 0
                        ? static_cast<int16_t>(s.bytesPerLine * 8 / s.pixelsPerLine)
                        : int16_t{0};
      break;
  }
  s.numViews = Present(93);
  s.viewType = Present(94);
  s.compression = Present(88);
  s.frontButton = Present(95);
  return CheckScannerError();
}

// A data type outside 0 to 9 leaves pixel type and depth as the bitmap had them.
void ConfigureBitmap(const ScanSnapshot& snapshot, MBitmap& bitmap) {
  const int16_t width = snapshot.dataWidth;
  if (snapshot.dataType >= 0 && snapshot.dataType <= 4) {
    bitmap.SetPixelType(BITMAPTYPE_GRAY);
    bitmap.SetBitsPerSample(width == 10 ? int16_t{16} : width);
  } else if (snapshot.dataType >= 5 && snapshot.dataType <= 7) {
    bitmap.SetPixelType(BITMAPTYPE_RGB);
    // The width covers all three colours: 24 gives 8 bits per sample. 30 would give 10, but those
    // samples take two bytes each in the bitmap.
    bitmap.SetBitsPerSample(width == 30 ? int16_t{16} : static_cast<int16_t>(width / 3));
  } else if (snapshot.dataType >= 8 && snapshot.dataType <= 9) {
    bitmap.SetPixelType(BITMAPTYPE_PALETTE);
    bitmap.SetBitsPerSample(width);
  }
  bitmap.SetWidth(snapshot.pixelsPerLine);
  bitmap.SetHeight(snapshot.lines);
  // The transfer writes lines back to back into the bitmap's memory, so padding would shift every
  // line after the first.
  bitmap.SetAlignment(LINEALIGN_BYTE);
  bitmap.SetXResolution(snapshot.xResolution);
  bitmap.SetYResolution(snapshot.yResolution);
  // A position of 450 becomes 1.5 inches; the float divisor keeps the fraction.
  bitmap.SetXOrigin(snapshot.xPosition / kScannerUnitsPerInch);
  bitmap.SetYOrigin(snapshot.yPosition / kScannerUnitsPerInch);
}

// Works on the view selected at the time, so with two views the caller sets the view type first. A
// second call undoes the first when the setting is 0 or 1, hence one call per view in Prepare and
// one in Finish.
void ScannerConnection::FlipNegative() {
  const int16_t negative = Present(kRowNegative);
  SendSet(kRowNegative, negative == 1 ? 0 : 1);
}

// Asks for the current setting only if GetNumberOfViews reports more than one view. With
// saveViewType it also keeps the selected view type in m_savedViewType, which must happen before
// the caller's loop selects views. If that last inquiry fails, result holds the error but the
// count is still returned.
int ScannerConnection::CountViews(bool saveViewType, MRESULT& result) {
  result = MR_OKAY;
  int views = GetNumberOfViews();
  if (views <= 1) {
    return views;
  }
  int present = 0;
  result = InquireCurrentSetting(SCAN_NUM_OF_VIEWS, present);
  if (result != MR_OKAY) {
    return 0;
  }
  // The connection holds two views at most; any other answer is not one a
  // scan can be made of.
  if (present < 1 || present > kMaxViews) {
    result = MR_NO_SCANNER;
    return 0;
  }
  if (present > 1 && saveViewType) {
    int viewType = 0;
    result = InquireCurrentSetting(SCAN_VIEW_TYPE, viewType);
    m_savedViewType = static_cast<int16_t>(viewType);
  }
  return present;
}

// False when nothing was prepared for the view, which is how a scan without Prepare gets refused.
// The index is not checked and must be 0 or 1. Bands skip the height, since they hold only part of
// the page.
bool ScannerConnection::HasViewFormat(const MBitmap& bitmap, int view, bool compareHeight) const {
  const MBitmap* prepared = m_views[view].get();
  return prepared != nullptr && bitmap.GetPixelType() == prepared->GetPixelType() &&
         bitmap.GetDepthCode() == prepared->GetDepthCode() &&
         bitmap.GetWidth() == prepared->GetWidth() &&
         (!compareHeight || bitmap.GetHeight() == prepared->GetHeight()) &&
         bitmap.GetAlignment() == prepared->GetAlignment() &&
         bitmap.GetXResolution() == prepared->GetXResolution() &&
         bitmap.GetYResolution() == prepared->GetYResolution();
}

MRESULT ScannerConnection::AllocateIfNeeded(MBitmap& bitmap) {
  return bitmap.IsAllocated() ? MR_OKAY : bitmap.AllocateData();
}

MRESULT ScannerConnection::Prepare() {
  if (const ScannerStatus open = OpenConnection(); open != SCN_OK) {
    return StatusToResult(open);
  }
  MRESULT result = MR_OKAY;
  const int views = CountViews(true, result);
  m_maxLines = 0;
  // Both go, even if one view follows, so that a second view's format from an earlier scan cannot
  // match again.
  for (int view = 0; view < kMaxViews; ++view) {
    m_views[view].reset();
  }
  for (int view = 0; view < views; ++view) {
    if (views > 1) {
      SetSetting(SCAN_VIEW_TYPE, static_cast<int16_t>(view));
    }
    m_views[view].reset(new (std::nothrow) MBitmap);
    if (!m_views[view]) {
      return MR_OUT_OF_MEMORY;
    }
    ScanSnapshot snapshot;
    TakeSnapshot(snapshot);
    ConfigureBitmap(snapshot, *m_views[view]);
    // The height of the taller view; ScanBand passes it on as the strip's full height.
    m_maxLines = std::max(m_maxLines, static_cast<int>(m_views[view]->GetHeight()));
    m_linesDone = 0;
    FlipNegative();
  }
  // The loop leaves view 1 selected, so the type saved by CountViews is put back.
  if (views > 1) {
    result = SetSetting(SCAN_VIEW_TYPE, m_savedViewType);
  }
  return result;
}

MRESULT ScannerConnection::ScanTwoViewBands(MBitmapStrip*, MBitmapStrip*, int32_t) {
  return MR_NOT_SUPPORTED;
}

MRESULT ScannerConnection::ScanView(MBitmap* view) {
  if (OpenConnection() != SCN_OK) {
    return MR_NO_SCANNER;
  }
  if (view == nullptr || !HasViewFormat(*view, 0)) {
    return MR_LOGIC_ERROR;
  }
  if (const MRESULT result = AllocateIfNeeded(*view); result != MR_OKAY) {
    return result;
  }
  return ReadIntoBitmap(*view, kStartScanRow);
}

MRESULT ScannerConnection::ScanTwoViews(MBitmap* view0, MBitmap* view1) {
  if (OpenConnection() != SCN_OK) {
    return MR_NO_SCANNER;
  }
  int views = 0;
  InquireCurrentSetting(SCAN_NUM_OF_VIEWS, views);
  if (views != 2 || view0 == nullptr || view1 == nullptr || !HasViewFormat(*view0, 0) ||
      !HasViewFormat(*view1, 1)) {
    return MR_LOGIC_ERROR;
  }
  MBitmap* bitmaps[2] = {view0, view1};
  // Lines of the two views arrive interleaved in one stream, so both destinations need memory
  // before the scan starts.
  for (MBitmap* bitmap : bitmaps) {
    if (const MRESULT result = AllocateIfNeeded(*bitmap); result != MR_OKAY) {
      return result;
    }
  }
  size_t delivered[2] = {0, 0};
  const ScannerStatus status = ReadTwoViews(
      kStartScanRow, {view0->GetData(), view0->GetDataSize()}, delivered[0],
      {view1->GetData(), view1->GetDataSize()}, delivered[1]);
  if (status != SCN_OK) {
    return StatusToResult(status);
  }
  for (int view = 0; view < 2; ++view) {
    MBitmap& bitmap = *bitmaps[view];
    // ReadTwoViews also returns SCN_OK when the data stop at a line boundary, so missing lines
    // show only in the byte counts.
    if (delivered[view] != bitmap.GetDataSize()) {
      return ShortTransferResult();
    }
    if (bitmap.GetDepthCode() == BITDEPTH_16) {
      StoreSamples16(bitmap.GetData(),
                     static_cast<size_t>(bitmap.GetPixelCount()) * bitmap.GetSamplesPerPixel(), 0);
    }
  }
  return MR_OKAY;
}

// The first band starts the scan and later ones continue it. A band must be filled whole: with
// 3300 lines and bands of 1000, the fourth call has to ask for 300, and needs another strip if the
// first is already allocated at 1000.
MRESULT ScannerConnection::ScanBand(MBitmapStrip* band, int32_t bandHeight) {
  if (OpenConnection() != SCN_OK) {
    return MR_NO_SCANNER;
  }
  if (band == nullptr || !band->IsKindOf(CLASS_BITMAPSTRIP) || !HasViewFormat(*band, 0, false) ||
      bandHeight <= 0) {
    return MR_LOGIC_ERROR;
  }
  // An allocated strip keeps its height: it takes bands of that height only.
  if (band->GetHeight() != bandHeight && band->SetHeight(bandHeight) != MR_OKAY) {
    return MR_LOGIC_ERROR;
  }
  band->SetFullHeight(m_maxLines);
  band->SetFirstLine(m_linesDone);
  if (const MRESULT result = AllocateIfNeeded(*band); result != MR_OKAY) {
    return result;
  }
  const MRESULT result = ReadIntoBitmap(*band, m_linesDone == 0 ? kStartScanRow : kContinueScan);
  // Only a complete band counts, so a failed first band leaves 0 and the next call starts a new
  // scan.
  if (result == MR_OKAY) {
    m_linesDone += band->GetHeight();
  }
  return result;
}

// Must pair with one Prepare, since an extra call would invert the negative setting. It saves and
// restores the view type found on entry, then drops the prototypes, so another scan needs a new
// Prepare.
MRESULT ScannerConnection::Finish() {
  if (OpenConnection() != SCN_OK) {
    return MR_NO_SCANNER;
  }
  MRESULT result = MR_OKAY;
  const int views = CountViews(true, result);
  for (int view = 0; view < views; ++view) {
    if (views > 1) {
      SetSetting(SCAN_VIEW_TYPE, static_cast<int16_t>(view));
    }
    FlipNegative();
  }
  if (views > 1) {
    result = SetSetting(SCAN_VIEW_TYPE, m_savedViewType);
  }
  m_views[0].reset();
  m_views[1].reset();
  m_linesDone = 0;
  return result;
}

// The array must have room for capacity entries. On success the caller owns the first *count
// bitmaps and frees them with delete. A capacity of 0 or less returns MR_OKAY without touching the
// scanner.
MRESULT ScannerConnection::AcquireViews(MBitmap** bitmaps, int* count, int capacity) {
  if (bitmaps == nullptr || count == nullptr) {
    return MR_LOGIC_ERROR;
  }
  std::fill(bitmaps, bitmaps + std::max(capacity, 0), nullptr);
  *count = 0;
  if (capacity <= 0) {
    return MR_OKAY;
  }
  if (const MRESULT result = Prepare(); result != MR_OKAY) {
    return result;
  }
  MRESULT result = MR_OKAY;
  const int views = CountViews(false, result);
  if (result != MR_OKAY) {
    return result;
  }
  if (views > capacity) {
    return MR_LOGIC_ERROR;
  }
  for (int view = 0; view < views && result == MR_OKAY; ++view) {
    if (!m_views[view]) {
      result = MR_LOGIC_ERROR;  // the scanner changed its number of views since Prepare
      break;
    }
    bitmaps[view] = new (std::nothrow) MBitmap;
    if (bitmaps[view] == nullptr) {
      result = MR_OUT_OF_MEMORY;
      break;
    }
    // The caller gets separate bitmaps because Finish destroys the prototypes.
    bitmaps[view]->Assign(*m_views[view]);
  }
  if (result == MR_OKAY) {
    result = views == 1 ? ScanView(bitmaps[0]) : ScanTwoViews(bitmaps[0], bitmaps[1]);
  }
  // The scan's own error is returned and that of Finish dropped. Entries the loop never reached
  // are still null, and deleting null does nothing.
  if (result != MR_OKAY) {
    Finish();
    for (int view = 0; view < views; ++view) {
      delete bitmaps[view];
      bitmaps[view] = nullptr;
    }
    return result;
  }
  *count = views;
  // If Finish fails here, the count and the bitmaps stay with the caller, who must free them
  // despite the error result.
  return Finish();
}

#pragma once

#include <cstdint>
#include <memory>

#include "common/mresult.h"
#include "scanner/scanner_status.h"

class MBitmap;
class MBitmapStrip;

// The common base of the scanner objects: they are deleted through it.
class ScannerObject {
 public:
  ScannerObject() = default;
  ScannerObject(const ScannerObject&) = delete;
  ScannerObject& operator=(const ScannerObject&) = delete;
  virtual ~ScannerObject() = default;
};

// The program's one way to talk to the scanner. Constructing a connection
// opens it; an open that fails is tried again by every operation that talks
// to the scanner. The scanner, once checked out, stays reserved for the whole
// process, so later connections open without a new check-out. Destroying a
// connection sends nothing.
class ScannerConnection : public ScannerObject {
 public:
  ScannerConnection();
  ~ScannerConnection() override;

  // Acquisition, in the fixed slot order after the destructor. Prepare reads
  // the scanner's settings into one empty view per view, the scan operations
  // fill a caller's bitmap of a view's format, Finish restores what Prepare
  // changed and drops the views. In between, the scanner's negative setting is
  // inverted. The scan operations report a failed open as MR_NO_SCANNER.
  virtual MRESULT Prepare();
  // Not supported: MR_NOT_SUPPORTED, nothing sent.
  virtual MRESULT ScanTwoViewBands(MBitmapStrip* band0, MBitmapStrip* band1, int32_t bandHeight);
  // The two views of the two-view model. 16-bit samples keep the scanner's
  // values (not widened), as the bitmap's little-endian words.
  virtual MRESULT ScanTwoViews(MBitmap* view0, MBitmap* view1);
  // The next `bandHeight` lines of a one-view scan; the first band starts it.
  // The strip must have view 0's format apart from its height.
  virtual MRESULT ScanBand(MBitmapStrip* band, int32_t bandHeight);
  virtual MRESULT ScanView(MBitmap* view);
  virtual MRESULT Finish();

  // Prepare, scan into new bitmaps (owned by the caller, written to
  // bitmaps[0..count)), Finish. `capacity` entries are cleared first.
  MRESULT AcquireViews(MBitmap** bitmaps, int* count, int capacity);

  // Installs the extended command rows, checks the scanner out if the
  // process has not, and identifies the model at the first successful open.
  ScannerStatus OpenConnection();

  // Settings by name (ScanSetting). Kinds: 'R' present value, 'L' minimum,
  // 'H' maximum. `value` receives the sign-extended answer, 0 after a failed
  // inquiry, and nothing when the open fails.
  MRESULT InquireSetting(int setting, char kind, int& value);
  MRESULT InquireCurrentSetting(int setting, int& value);
  MRESULT SetSetting(int setting, int16_t value);

  // The window in inches, sent in 1/300 inch between two looks at the error
  // stack.
  MRESULT SetScanWindow(float x, float y, float width, float height);

  // Pixel type (0 grey, 1 RGB) and depth code (1 to 4 for 1, 4, 8, 16 bits per
  // sample) as the scanner's data type and data width.
  MRESULT SetType(int pixelType, int depthCode);

  // Identifies the scanner anew on every call; 0 when not recognised.
  int GetModel();
  // 2 for the two-view model, otherwise 1.
  int GetNumberOfViews();

  // The model number found by the first successful open.
  int Model() const { return m_model; }
  // The prepared view, or null.
  const MBitmap* View(int view) const { return m_views[view].get(); }
  // The tallest prepared view, and the lines of a band scan acquired so far.
  int MaxLines() const { return m_maxLines; }
  int LinesDone() const { return m_linesDone; }

 private:
  // Opens the connection and finds the command row of `setting`.
  MRESULT OpenForSetting(int setting, int& row);
  // The number of views a scan delivers, 0 when it cannot be learnt (with the
  // reason in `result`). With `saveViewType`, the present view type of a
  // two-view scan is kept for RestoreViewType.
  int CountViews(bool saveViewType, MRESULT& result);
  // Flips the negative setting of the view selected.
  void FlipNegative();
  // The same format as the prepared view: type, depth, size, alignment,
  // resolutions. Without the height for bands.
  bool HasViewFormat(const MBitmap& bitmap, int view, bool compareHeight = true) const;
  static MRESULT AllocateIfNeeded(MBitmap& bitmap);

  bool m_initialised = false;
  int m_model = 0;
  int m_maxLines = 0;
  int m_linesDone = 0;
  // The views prepared for a scan; none outside one.
  std::unique_ptr<MBitmap> m_views[2];
  int16_t m_savedViewType = 0;
};

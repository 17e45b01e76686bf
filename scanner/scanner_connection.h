#pragma once

#include <cstdint>
#include <memory>

#include "common/mresult.h"
#include "scanner/scanner_status.h"

class MBitmap;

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

 private:
  // Opens the connection and finds the command row of `setting`.
  MRESULT OpenForSetting(int setting, int& row);

  bool m_initialised = false;
  int m_model = 0;
  // The views prepared for a scan; none outside one.
  std::unique_ptr<MBitmap> m_views[2];
};

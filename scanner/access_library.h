#pragma once

#include <memory>

#include "scanner/scanner_status.h"

// The maker's access library: it reserves the scanner for one client and
// carries raw bytes both ways. The program reaches it only through these
// process-wide wrappers, which keep one binding and the checked-out flag.

// One loaded reference of the library with its entries resolved.
class ScannerLibrary {
 public:
  virtual ~ScannerLibrary() = default;
  virtual int CheckOutScanner(int scannerId) = 0;
  virtual int WriteToScanner(const char* bytes, int count) = 0;
  virtual int ReadFromScanner(char* buffer, int capacity, int flag) = 0;
};

// Finds the library. The default one loads "zqscnmgr.dll" by name; tests put
// a scripted one in its place.
class ScannerLibraryLoader {
 public:
  virtual ~ScannerLibraryLoader() = default;
  // Loads the library and resolves CheckOutScanner, WriteToScanner,
  // ReadFromScanner and ReturnScanner; null when the load or an entry fails.
  virtual std::unique_ptr<ScannerLibrary> Load() = 0;
  // Loads the library once more and resolves ReadBufferFromScanner. That
  // reference is kept until the process ends.
  virtual bool LoadLastingReference() = 0;
};

// Replaces the loader and forgets the present binding and the checked-out
// flag, as at process start. Null brings back the default loader. For tests.
void InstallScannerLibraryLoader(std::unique_ptr<ScannerLibraryLoader> loader);

// Set by the first successful check-out and never cleared.
bool IsScannerCheckedOut();

// Loads the library and checks the scanner out. On failure the library is
// freed again, so the next call starts over.
ScannerStatus BindScannerLibrary();

// The library's write: bytes accepted, or -1 when no library is bound or the
// write failed.
int ScannerWrite(const char* bytes, int count);

// The library's read: the bytes placed (0 to capacity) or the library's own
// negative failure; 0 for a capacity of 0 without asking the library; -1 when
// no library is bound, for a negative capacity, and when the library claims
// more bytes than the capacity.
int ScannerRead(char* buffer, int capacity);

/*
 * Creates a Scanner behind an owning handle and lends raw pointers valid until release.
 */
#include "scanner/scanner.h"

#include <new>

void CreateScanner(ScannerHandle& handle) { handle.reset(new (std::nothrow) Scanner); }

int GetScanner(const ScannerHandle& handle, Scanner*& scanner) {
  scanner = handle.get();
  return 0;
}

void ReleaseScanner(ScannerHandle& handle) { handle.reset(); }

#pragma once

#include <memory>

#include "scanner/scanner_connection.h"

// The owner object of a connection. Building one, on the heap or in place,
// opens its connection.
class Scanner : public ScannerObject {
 public:
  ScannerConnection& Connection() { return m_connection; }

 private:
  ScannerConnection m_connection;
};

// A single owning pointer to one Scanner.
using ScannerHandle = std::unique_ptr<Scanner>;

// The handle receives a new Scanner (releasing any it held); it stays empty
// when there is no memory. The result of the first open is not reported.
void CreateScanner(ScannerHandle& handle);
// Copies the Scanner pointer out; returns 0.
int GetScanner(const ScannerHandle& handle, Scanner*& scanner);
// Deletes the Scanner, if any, and clears the handle.
void ReleaseScanner(ScannerHandle& handle);

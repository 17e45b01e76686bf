#include "scanner/access_library.h"

#include "scanner/dynamic_scanner_library.h"

namespace {

// The maker's fixed id of the scanner, and the read flag it expects.
constexpr int kScannerId = 9999;
constexpr int kReadFlag = -1;

constexpr int kCheckedOut = 1;
constexpr int kHeldByAnother = -100;
constexpr int kCheckOutIoError = -10;

struct ScannerAccess {
  std::unique_ptr<ScannerLibraryLoader> loader = MakeDynamicScannerLibraryLoader();
  std::unique_ptr<ScannerLibrary> library;
  bool checkedOut = false;
};

// Never destroyed: like the reservation, the binding lasts until the process ends.
ScannerAccess& Access() {
  static ScannerAccess& access = *new ScannerAccess;
  return access;
}

ScannerStatus CheckOutStatus(int answer) {
  switch (answer) {
    case kCheckedOut:
      return SCN_OK;
    case kHeldByAnother:
      return SCN_IN_USE;
    case kCheckOutIoError:
      return SCN_IO_ERROR;
    default:
      return SCN_UNAVAILABLE;
  }
}

}  // namespace

void InstallScannerLibraryLoader(std::unique_ptr<ScannerLibraryLoader> loader) {
  ScannerAccess& access = Access();
  access.library.reset();
  access.checkedOut = false;
  access.loader = loader ? std::move(loader) : MakeDynamicScannerLibraryLoader();
}

bool IsScannerCheckedOut() { return Access().checkedOut; }

ScannerStatus BindScannerLibrary() {
  ScannerAccess& access = Access();
  ScannerStatus status = SCN_UNAVAILABLE;
  access.library = access.loader->Load();
  if (access.library) {
    status = CheckOutStatus(access.library->CheckOutScanner(kScannerId));
    if (status == SCN_OK) {
      access.checkedOut = true;
    } else {
      access.library.reset();
    }
  }
  // The second reference is taken whatever the check-out gave.
  if (!access.loader->LoadLastingReference()) {
    status = SCN_UNAVAILABLE;
  }
  return status;
}

int ScannerWrite(const char* bytes, int count) {
  ScannerLibrary* library = Access().library.get();
  if (library == nullptr) {
    return -1;
  }
  const int written = library->WriteToScanner(bytes, count);
  return written < 0 ? -1 : written;
}

int ScannerRead(char* buffer, int capacity) {
  ScannerLibrary* library = Access().library.get();
  if (library == nullptr || capacity < 0) {
    return -1;
  }
  if (capacity == 0) {
    return 0;
  }
  const int placed = library->ReadFromScanner(buffer, capacity, kReadFlag);
  // A library that claims more than it was given room for is not believed.
  return placed > capacity ? -1 : placed;
}

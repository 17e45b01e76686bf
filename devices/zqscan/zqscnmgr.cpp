// The five entries of the scanner access library over the virtual scanner.
// No exception leaves them: a failure inside is a failed call.

#include "devices/zqscan/access_library.h"
#include "devices/zqscan/zqscan_export.h"

namespace {

zqscan::AccessLibrary& Library() {
  static zqscan::AccessLibrary library(zqscan::RequestFromEnvironment);
  return library;
}

template <typename Call>
int Guarded(Call call) {
  try {
    return call();
  } catch (...) {
    return -1;
  }
}

}  // namespace

ZQSCAN_EXPORT int CheckOutScanner(int scannerId) {
  return Guarded([&] { return Library().CheckOutScanner(scannerId); });
}

ZQSCAN_EXPORT int ReturnScanner(int scannerId) {
  return Guarded([&] { return Library().ReturnScanner(scannerId); });
}

ZQSCAN_EXPORT int WriteToScanner(const char* bytes, int count) {
  return Guarded([&] { return Library().WriteToScanner(bytes, count); });
}

ZQSCAN_EXPORT int ReadFromScanner(char* buffer, int capacity, int flag) {
  return Guarded([&] { return Library().ReadFromScanner(buffer, capacity, flag); });
}

// Kept for hosts that resolve it; this device has no buffered read mode.
ZQSCAN_EXPORT int ReadBufferFromScanner() { return -1; }

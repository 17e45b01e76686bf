/*
 * Binds the scanner access library at run time. The loader opens it by name, looks up its entries
 * and hands them over in an object that forwards calls to them and frees the library when
 * destroyed. A second, separate reference can be taken that no object owns.
 */
#include "scanner/dynamic_scanner_library.h"

#include "platform/library.h"

namespace {

constexpr const char* kLibraryName = "zqscnmgr.dll";

using CheckOutEntry = int (*)(int);
using WriteEntry = int (*)(const char*, int);
using ReadEntry = int (*)(char*, int, int);

// Owns one library handle. The entry pointers are valid only while that handle is held.
class DynamicScannerLibrary final : public ScannerLibrary {
 public:
  DynamicScannerLibrary(platform::LibraryHandle handle, CheckOutEntry checkOut, WriteEntry write,
                        ReadEntry read)
      : m_handle(handle), m_checkOut(checkOut), m_write(write), m_read(read) {}
  ~DynamicScannerLibrary() override { platform::FreeDynamicLibrary(m_handle); }
  // A copy would free the same handle a second time.
  DynamicScannerLibrary(const DynamicScannerLibrary&) = delete;
  DynamicScannerLibrary& operator=(const DynamicScannerLibrary&) = delete;

  int CheckOutScanner(int scannerId) override { return m_checkOut(scannerId); }
  int WriteToScanner(const char* bytes, int count) override { return m_write(bytes, count); }
  int ReadFromScanner(char* buffer, int capacity, int flag) override {
    return m_read(buffer, capacity, flag);
  }

 private:
  platform::LibraryHandle m_handle;
  CheckOutEntry m_checkOut;
  WriteEntry m_write;
  ReadEntry m_read;
};

template <typename Entry>
Entry Resolve(platform::LibraryHandle handle, const char* name) {
  // The cast checks nothing: Entry must match the library's real signature. A missing symbol stays
  // null.
  return reinterpret_cast<Entry>(platform::FindSymbol(handle, name));
}

class DynamicScannerLibraryLoader final : public ScannerLibraryLoader {
 public:
  std::unique_ptr<ScannerLibrary> Load() override {
    platform::LibraryHandle handle = platform::LoadDynamicLibrary(kLibraryName);
    if (handle == nullptr) {
      return nullptr;
    }
    auto checkOut = Resolve<CheckOutEntry>(handle, "CheckOutScanner");
    auto write = Resolve<WriteEntry>(handle, "WriteToScanner");
    auto read = Resolve<ReadEntry>(handle, "ReadFromScanner");
    // Resolved only so that a library without it is refused; never called.
    void* returnScanner = platform::FindSymbol(handle, "ReturnScanner");
    if (checkOut == nullptr || write == nullptr || read == nullptr || returnScanner == nullptr) {
      // No object owns the handle yet, so it has to be freed by hand.
      platform::FreeDynamicLibrary(handle);
      return nullptr;
    }
    // From here on the object's destructor releases the handle.
    return std::make_unique<DynamicScannerLibrary>(handle, checkOut, write, read);
  }

  bool LoadLastingReference() override {
    // The handle is deliberately not stored, so this reference outlives any ScannerLibrary object.
    platform::LibraryHandle handle = platform::LoadDynamicLibrary(kLibraryName);
    return handle != nullptr && platform::FindSymbol(handle, "ReadBufferFromScanner") != nullptr;
  }
};

}  // namespace

std::unique_ptr<ScannerLibraryLoader> MakeDynamicScannerLibraryLoader() {
  return std::make_unique<DynamicScannerLibraryLoader>();
}

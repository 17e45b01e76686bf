// Feeds arbitrary bytes to the scan-data reader, as one view or two views
// sent by a scanner, and to the scanner script runner as a script.
//
// The first byte chooses: bits 0-1 the target (0 one view, 1 two views,
// 2 and 3 a script), bit 2 run-length lines, bits 3-7 the number of lines
// less one. Bytes 1 and 2 are the bytes per line (little-endian, 16 bits as
// the scanner counts them). The rest is what the scanner sends, or the script.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "scanner/access_library.h"
#include "scanner/scan_transfer.h"
#include "scanner/scanner.h"
#include "scanner/scanner_script.h"
#include "testsupport/simulated_scanner.h"

namespace {

void ReadOneView(SimulatedScanner& scanner, bool runLength, long bytesPerLine, int lines) {
  scanner.values[10308] = runLength ? 1 : 0;
  scanner.values[1025] = bytesPerLine;
  std::vector<uint8_t> destination(static_cast<size_t>(bytesPerLine) * lines);
  ReadChunked(static_cast<int32_t>(bytesPerLine), destination.data(), lines, kStartScanRow);
}

void ReadBothViews(SimulatedScanner& scanner, bool runLength, long bytesPerLine, int lines) {
  scanner.SetModel(10);
  // View 1 at an odd multiple of view 0's resolution, with shorter lines.
  scanner.values[10324] = 100;
  scanner.secondView[10324] = 100 * (1 + lines % 4);
  scanner.values[10308] = runLength ? 1 : 0;
  scanner.secondView[10308] = lines % 2;
  scanner.values[1025] = bytesPerLine;
  scanner.secondView[1025] = bytesPerLine / 2 + 1;
  std::vector<uint8_t> view0(static_cast<size_t>(bytesPerLine) * lines);
  std::vector<uint8_t> view1(static_cast<size_t>(bytesPerLine / 2 + 1) * lines * 3);
  size_t delivered0 = 0;
  size_t delivered1 = 0;
  ReadTwoViews(kStartScanRow, view0, delivered0, view1, delivered1);
}

// The scanner sends no scan data, so no scan of a script succeeds and
// "ScanToFile" never writes a file.
void RunScript(const uint8_t* data, size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() /
       ("scanvet-fuzz-script-" + std::to_string(std::random_device()())))
          .string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                              static_cast<std::streamsize>(size));
  ScannerHandle scanner;
  CreateScanner(scanner);
  MBitmap* bitmaps[8] = {};
  int count = 0;
  RunScannerScript(scanner, path.c_str(), bitmaps, &count, 8);
  for (MBitmap* bitmap : bitmaps) delete bitmap;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  SimulatedScanner scanner;
  BindScannerLibrary();
  const int target = data[0] & 3;
  const bool runLength = (data[0] & 4) != 0;
  const int lines = (data[0] >> 3) + 1;
  const long bytesPerLine = data[1] | (data[2] << 8);
  scanner.scanBytes = std::span<const uint8_t>(data + 3, size - 3);
  if (target == 0) {
    ReadOneView(scanner, runLength, bytesPerLine, lines);
  } else if (target == 1) {
    ReadBothViews(scanner, runLength, bytesPerLine, lines);
  } else {
    scanner.scanBytes = {};
    RunScript(data + 3, size - 3);
  }
  return 0;
}

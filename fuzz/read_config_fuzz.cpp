// Feeds arbitrary bytes to TestHandler::ReadConfig as a configuration and
// the files it names. The input is cut at NUL bytes: the first part becomes
// C:\util\testy.alf, the following parts the item files a.cfg, b.cfg, c.txt,
// the target description target.txt and the logger settings logger.ini in
// the same folder. Files without a part are removed, so each input stands
// alone; only files whose part changed are written again, which keeps the
// runs fast.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "common/error_info.h"
#include "platform/paths.h"
#include "testhandler/test_handler.h"
#include "testsupport/temp_folder.h"

namespace {

constexpr std::string_view kFiles[] = {"testy.alf", "a.cfg", "b.cfg", "c.txt", "target.txt", "logger.ini"};

const TempFolder& Drive() {
  static const TempFolder folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::filesystem::create_directories(Drive().Path() / "util");
  platform::SetDriveFolder('C', Drive().Path().string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::optional<std::string> written[std::size(kFiles)];
  std::string_view input(reinterpret_cast<const char*>(data), size);
  bool more = true;
  for (size_t i = 0; i < std::size(kFiles); ++i) {
    std::optional<std::string> part;
    if (more) {
      size_t end = input.find('\0');
      part = input.substr(0, end);
      more = end != std::string_view::npos;
      if (more) input.remove_prefix(end + 1);
    }
    if (part == written[i]) continue;
    std::filesystem::path path = Drive().Path() / "util" / kFiles[i];
    if (part)
      std::ofstream(path, std::ios::binary) << *part;
    else
      std::filesystem::remove(path);
    written[i] = part;
  }
  TestHandler handler("C");
  ErrorInfo errors{};
  handler.ReadConfig("C:\\util\\testy.alf", errors);
  return 0;
}

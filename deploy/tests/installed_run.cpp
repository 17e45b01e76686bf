// Stand-in for the program's terminal run until it exists: started in an
// installation folder, it runs the shipped configuration there as a press of
// Start does, prints every status line and ends with the run's exit code
// (0 passed, 1 a measured test failed, 2 the run stopped on an error).
#include <cstdio>
#include <ctime>

#include "common/error_info.h"
#include "common/mresult.h"
#include "platform/paths.h"
#include "plugin_api/result_logger.h"
#include "plugin_api/status_sink.h"
#include "testhandler/test_handler.h"

namespace {

const char* const kKinds[] = {"", "TEST", "SCAN", "READFILE", "REQTEST", "REQSCAN"};
const char* const kStatuses[] = {"DPF_PASSED", "DPF_FAILED", "DPF_RUNNING", "DPF_ABORTED"};

class PrintingSink : public StatusSink {
 public:
  MRESULT WriteHeader(ResultLogger* logger, std::time_t) override {
    return logger->WriteLine("SCANNER TEST\n");
  }
  MRESULT ReportStatus(const char* name, ItemKind kind, ItemStatus status,
                       const ErrorInfo& errors) override {
    std::printf("%s, %s, %s, %s, %s, %s\n", name, kind >= 1 && kind <= 5 ? kKinds[kind] : "",
                status >= 0 && status <= 3 ? kStatuses[status] : "",
                errors.code == MR_OKAY ? "MR_OKAY" : MResultText(errors.code), errors.file,
                errors.key);
    return MR_OKAY;
  }
};

}  // namespace

int main() {
  platform::CreateDirectory("c:\\diag");
  TestHandler handler(std::string(1, platform::CurrentDrive()));
  PrintingSink sink;
  ErrorInfo errors;
  ClearErrorInfo(errors);
  MRESULT result = handler.ReadConfig(platform::JoinPath(platform::CurrentDirectory(), "util\\testy.alf").c_str(), errors);
  if (result == MR_OKAY) result = handler.Run("All", sink, errors);
  std::printf("result %d\n", result);
  return result == MR_OKAY ? 0 : result == MR_FAILED_TEST ? 1 : 2;
}

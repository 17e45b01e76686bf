#pragma once

#include <cstdarg>
#include <cstdio>

#include "common/error_info.h"
#include "common/mresult.h"
#include "plugin_api/result_logger.h"

// Report lines of a test plug-in, formatted like printf and handed to the
// run's logger one line at a time.
class ReportWriter {
 public:
  // A null logger writes nothing.
  explicit ReportWriter(ResultLogger* logger) : m_logger(logger) {}

  [[gnu::format(printf, 2, 3)]] void Line(const char* format, ...) {
    if (!m_logger) return;
    // Wide enough for any float printed with %f.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    m_logger->WriteLine(text);
  }

  // One line per detailed code of the record, with the code's text.
  void ErrorCodes(const ErrorInfo& errors) {
    for (int i = 0; i < errors.codeCount && i < ErrorInfo::kMaxEntries; ++i) {
      Line("\t\t\tError Code: %d, %s", errors.codes[i], MResultText(errors.codes[i]));
    }
  }

 private:
  ResultLogger* m_logger;
};

#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "common/error_info.h"
#include "plugin_api/status_sink.h"

// The longest status line; longer ones are cut.
inline constexpr size_t kMaxStatusLine = 255;

// One item report as the dialog matches it: "name, KIND, STATUS, code text,
// file, key", cut to kMaxStatusLine characters.
std::string ComposeStatusLine(const char* itemName, ItemKind kind, ItemStatus status,
                              const ErrorInfo& errors);

// Where the dialog's sink sends what a run reports.
class StatusListener {
 public:
  virtual ~StatusListener() = default;
  virtual void OnStatusLine(const std::string& line) = 0;
  virtual void OnProgress(int /*percent*/) {}
};

// The main dialog's sink: the run's header line, and every item report as a
// status line. Its identification stays empty, so run files begin "L000".
class DialogStatusSink : public StatusSink {
 public:
  // Without a listener the reports go nowhere.
  explicit DialogStatusSink(StatusListener* listener) : m_listener(listener) {}

  MRESULT WriteHeader(ResultLogger* logger, std::time_t runTime) override;
  MRESULT ReportStatus(const char* itemName, ItemKind kind, ItemStatus status,
                       const ErrorInfo& errors) override;
  MRESULT ReportProgress(int32_t percent) override;

 private:
  StatusListener* m_listener;
};

/*
 * Turns item reports into comma-separated text lines and passes them, with the progress, to a
 * listener. The listener is called directly on the reporting thread, so one that owns widgets must
 * hand the data over to its own thread. The sink's methods return MR_OKAY in every case, with or
 * without a listener or logger.
 */
#include "app/dialog_status_sink.h"

#include <cstring>
#include <string_view>

#include "plugin_api/result_logger.h"

namespace {

std::string_view StatusWord(ItemStatus status) {
  switch (status) {
    case DPF_PASSED: return "DPF_PASSED";
    case DPF_FAILED: return "DPF_FAILED";
    case DPF_RUNNING: return "DPF_RUNNING";
    case DPF_ABORTED: return "DPF_ABORTED";
  }
  // A value outside the four cases gives an empty word, so the line keeps its number of fields.
  return {};
}

// A text field of the record, which a plug-in may have left without its NUL.
template <size_t N>
std::string_view Field(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

}  // namespace

std::string ComposeStatusLine(const char* itemName, ItemKind kind, ItemStatus status,
                              const ErrorInfo& errors) {
  std::string line = itemName ? itemName : "";
  line.append(", ").append(KindWord(kind));
  line.append(", ").append(StatusWord(status));
  // Success with no file and key ends the line in "MR_OKAY, , ". The dialog's rules compare such
  // text letter by letter, so separators, blanks and order must stay as they are.
  line.append(", ").append(errors.code == MR_OKAY ? "MR_OKAY" : MResultText(errors.code));
  line.append(", ").append(Field(errors.file));
  line.append(", ").append(Field(errors.key));
  if (line.size() > kMaxStatusLine) line.resize(kMaxStatusLine);
  return line;
}

MRESULT DialogStatusSink::WriteHeader(ResultLogger* logger, std::time_t /*runTime*/) {
  if (logger) logger->WriteLine("SCANNER TEST\n");
  return MR_OKAY;
}

MRESULT DialogStatusSink::ReportStatus(const char* itemName, ItemKind kind, ItemStatus status,
                                       const ErrorInfo& errors) {
  if (m_listener) m_listener->OnStatusLine(ComposeStatusLine(itemName, kind, status, errors));
  return MR_OKAY;
}

MRESULT DialogStatusSink::ReportProgress(int32_t percent) {
  if (m_listener) m_listener->OnProgress(percent);
  return MR_OKAY;
}

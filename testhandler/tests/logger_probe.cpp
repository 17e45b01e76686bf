// Built like a test plug-in: it includes the logger's header and links
// nothing of the program, so it can only reach the logger through the
// logger's virtual operations.
#include "common/export.h"
#include "plugin_api/result_logger.h"

SCANVET_EXPORT MRESULT ProbeWriteLine(ResultLogger* logger, const char* text) {
  return logger->SaveToTextFile() ? logger->WriteLine(text) : MR_NOT_SUPPORTED;
}

#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "common/mresult.h"
#include "plugin_api/status_sink.h"

// What one item of a run ended with, as its sink was told.
struct StageRecord {
  std::string name;
  ItemKind kind = ITEM_TEST;
  ItemStatus status = DPF_RUNNING;
  MRESULT code = MR_OKAY;       // the record's code when the item ended
  std::vector<MRESULT> details;  // the record's list of codes, e.g. each failed measurement
  double seconds = 0;
};

// What a run reported, kept for the report written beside its text file.
struct RunRecord {
  std::vector<StageRecord> stages;
  MRESULT result = MR_OKAY;
  int model = 0;              // the scanner's model number at the last scan; 0 unknown
  std::string textFilePath;   // empty when no results file was opened
  std::time_t start = 0;
};

#pragma once

#include <string>

#include "common/error_info.h"
#include "common/mresult.h"
#include "plugin_api/status_sink.h"
#include "runpage/run_page.h"

// The run's configuration, "\util\testy.alf" below the working directory,
// in drive form.
std::string ConfigurationPath();

// One press of Start: a test handler on the working directory's drive reads
// "\util\testy.alf" below that directory and runs all its items, reporting
// to `sink`, then keeps the run (KeepRun). Returns 0 when everything passed,
// MR_FAILED_TEST when a measured test failed, else the code that stopped the
// configuration or the run; `errors` holds the last item's record.
MRESULT RunDiagnostics(StatusSink& sink, ErrorInfo& errors, RunFiles* files = nullptr);

#pragma once

#include "common/mresult.h"
#include "plugin_api/test_context.h"

// The entries every test plug-in exports with C linkage, and the names the
// program looks them up by.

// Writes the test's name and version, each at most 79 characters, into two
// buffers of kTestNameVersionSize bytes.
using GetTestNameVersionProc = void (*)(char* name, char* version);
// Runs the test on the areas in the context.
using RunTestProc = MRESULT (*)(TestContext* context);

inline constexpr int kTestNameVersionSize = 80;
inline constexpr const char kGetTestNameVersionEntry[] = "GetTestNameVersion";
inline constexpr const char kRunTestEntry[] = "RunTest";

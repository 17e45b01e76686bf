// Compiled with -m32 only: the door's headers, on their own, must compile for
// the 32-bit target, and their static_asserts check every offset there.
#include "plugin_api/plugin_entries.h"
#include "plugin_api/result_logger.h"
#include "plugin_api/status_sink.h"
#include "plugin_api/test_context.h"

static_assert(sizeof(void*) == 4, "this check must be compiled for the 32-bit target");
static_assert(sizeof(TestContext) == 1720);
static_assert(offsetof(TestContext, xOffset) == 1712);

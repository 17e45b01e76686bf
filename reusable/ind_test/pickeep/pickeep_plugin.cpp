// The image-save test: keeps the item's first test area as a TIFF file for
// looking at after a run. It judges nothing.
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "common/export.h"
#include "common/mresult.h"
#include "imaging/tiff/tiff_writer.h"
#include "plugin_api/plugin_entries.h"
#include "plugin_api/test_context.h"

SCANVET_EXPORT void GetTestNameVersion(char* name, char* version);
SCANVET_EXPORT MRESULT RunTest(TestContext* context);
static_assert(std::is_same_v<decltype(&GetTestNameVersion), GetTestNameVersionProc>);
static_assert(std::is_same_v<decltype(&RunTest), RunTestProc>);

void GetTestNameVersion(char* name, char* version) {
  if (name) std::strcpy(name, "PicKeep");
  if (version) std::strcpy(version, "0.1");
}

MRESULT RunTest(TestContext* context) {
  // An item without areas has nothing to keep, and still passes.
  if (!context || !context->areaImages || !context->areaImages[0]) return MR_OKAY;
  char path[32];
  std::snprintf(path, sizeof path, "%s\\%s\\%s.tif", "c:", "diag", "ScanImg");
  // A file that cannot be written is no verdict on the scanner.
  SaveBitmapAsTiff(path, context->areaImages[0]);
  return MR_OKAY;
}

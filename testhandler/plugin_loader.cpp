// Binding test plug-ins and calling them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "imaging/bitmap.h"
#include "imaging/tiff/tiff_writer.h"
#include "plugin_api/plugin_entries.h"
#include "plugin_api/test_context.h"
#include "scanner/scanner.h"
#include "testhandler/test_handler.h"

namespace {

// The areas array in CallPlugin is filled by GetTestAreas and then read by the plug-in through the
// context, so one size must satisfy both limits.
constexpr int kMaxAreas = TestContext::kMaxAreas;
static_assert(kMaxAreas == TestAreaSource::kMaxAreas);

// Copies a text into its context field; a text that does not fit is refused
// and named rather than cut into another file's name.
bool FillText(char (&field)[TestContext::kTextSize], const std::string& text, const char* name,
              ErrorInfo& errors) {
  // The terminator needs a place too, so a text of kTextSize characters is already refused and
  // kTextSize - 1 is the longest that fits.
  if (text.size() >= sizeof field) {
    SetErrorFile(errors, text.c_str());
    SetErrorKey(errors, name);
    return false;
  }
  std::memcpy(field, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

MRESULT TestHandler::LoadPlugin(ActionItem& item, ErrorInfo& errors) {
  // An item can be bound again; the old handle must go before the assignment below overwrites it.
  platform::FreeDynamicLibrary(item.library);
  // The whole path, so that the user sees where the library was looked for.
  const std::string path = m_libraryDir + item.libraryName;
  item.library = platform::LoadDynamicLibrary(path);
  if (!item.library) {
    // A file that is there but is no library is not a missing file.
    const bool missing = platform::LastLibraryErrorCode() == platform::kLibraryNotFound;
    SetErrorFile(errors, path.c_str());
    SetErrorKey(errors, "dll_name");
    return missing ? MR_FILE_NOT_FOUND : MR_DLL_BAD_INTERFACE;
  }
  // The symbol is found by name alone, so nothing checks that the plug-in's function really has
  // this signature.
  auto getNameVersion = reinterpret_cast<GetTestNameVersionProc>(
      platform::FindSymbol(item.library, kGetTestNameVersionEntry));
  if (!getNameVersion) {
    SetErrorFile(errors, path.c_str());
    SetErrorKey(errors, kGetTestNameVersionEntry);
    return MR_DLL_BAD_INTERFACE;
  }
  // Zeroed first, so a plug-in that writes nothing gives an empty version.
  char name[kTestNameVersionSize] = {};
  char version[kTestNameVersionSize] = {};
  getNameVersion(name, version);
  // A plug-in that filled the whole buffer still gives a terminated text.
  version[kTestNameVersionSize - 1] = '\0';
  item.version = version;
  return MR_OKAY;
}

// Cuts the item's areas, runs the plug-in on them, then saves and records the outcome. Failures
// set `result` and fall through instead of returning, so a stage that never ran is still recorded
// and the areas and scanner are still released.
MRESULT TestHandler::CallPlugin(ActionItem& item, ErrorInfo& errors, const char* resultsSubdir,
                                const char* textFileName) {
  ScannerHandle scanner;
  CreateScanner(scanner);
  // All null until GetTestAreas fills them; saving, recording and the release below tell by null
  // that an area was not cut.
  MBitmap* areas[kMaxAreas] = {};
  TestAreaSource::AreaSource sources[kMaxAreas];
  StageMeasurements measurements;
  TestContext context{};

  MRESULT result = MR_OKAY;
  bool tested = false;
  RunTestProc runTest = nullptr;
  if (!item.library) {
    SetErrorFile(errors, item.libraryName.c_str());
    result = MR_FILE_NOT_FOUND;
  } else if (!(runTest = reinterpret_cast<RunTestProc>(
                   platform::FindSymbol(item.library, kRunTestEntry)))) {
    SetErrorFile(errors, item.libraryName.c_str());
    SetErrorKey(errors, kRunTestEntry);
    result = MR_DLL_BAD_INTERFACE;
  } else if (item.numAreas != 0) {
    // Skipped for a test without areas, which still runs.
    result = m_areas.GetTestAreas(item.configFile.c_str(), item.numAreas, areas, errors, sources);
  }

  if (result == MR_OKAY) {
    // The context only borrows these pointers, several of them to locals of this call, so they are
    // valid for the plug-in no longer than runTest lasts.
    context.errors = &errors;
    context.areaImages = areas;
    context.scanner = scanner.get();
    context.logger = m_logger.get();
    context.measurements = &measurements;
    // The chain stops at the first text that does not fit, so the error record names that one.
    bool fits = FillText(context.configFile, item.configFile, "configFile", errors) &&
                FillText(context.targetFile, m_targetPath, "targetFile", errors) &&
                FillText(context.indTargetFile, m_indTargetPath, "indTargetFile", errors) &&
                FillText(context.debugDir, m_debugPrefix, "debugDir", errors) &&
                FillText(context.resultsSubdir, resultsSubdir ? resultsSubdir : "", "resultsSubdir",
                         errors) &&
                FillText(context.textFileName, textFileName ? textFileName : "", "textFileName",
                         errors);
    // `tested` stays false here, so RecordAreas marks no area as passed or failed.
    if (!fits) {
      result = MR_PARAM_OUT_OF_RANGE;
    } else {
      result = runTest(&context);
      tested = true;
      // Later target look-ups are moved by this shift. Both values zero, as the context starts
      // out, leave an earlier shift in place.
      if (context.xOffset != 0.0f || context.yOffset != 0.0f)
        m_areas.Targets().SetOffset(context.xOffset, context.yOffset);
    }
  }

  // A plug-in may return MR_OKAY and still have listed codes in the error record; that counts as a
  // failure.
  bool passed = result == MR_OKAY && errors.codeCount == 0;
  std::vector<std::string> saved;
  if (m_logger && (m_logger->SaveTiffs() == SAVE_ALWAYS ||
                   (m_logger->SaveTiffs() == SAVE_ON_FAIL && !passed)))
    saved = SaveAreas(item, areas, resultsSubdir, textFileName);
  // RecordAreas sizes vectors by this count and indexes both arrays with it, so it must be neither
  // negative nor above kMaxAreas.
  const int count = std::clamp<int>(item.numAreas, 0, kMaxAreas);
  // Must come before the areas are deleted, because it scales pictures from their pixels. It also
  // moves the measurements out of `measurements`.
  RecordAreas(count, areas, sources, measurements, errors, tested, passed && errors.code == MR_OKAY,
              saved);

  for (MBitmap*& area : areas) {
    if (!area) break;
    delete area;
    area = nullptr;
  }
  ReleaseScanner(scanner);
  return result;
}

// Gives one path per area, at the area's own index; an area that was not cut or not written keeps
// an empty path. File numbers count from 0, so the area labelled "area 1" is saved with the ending
// "_0.tif".
std::vector<std::string> TestHandler::SaveAreas(const ActionItem& item, MBitmap* const areas[],
                                                const char* resultsSubdir, const char* textFileName) {
  std::string folder = std::string(m_logger->ResultsDir()) + "\\" + (resultsSubdir ? resultsSubdir : "") +
                       "\\" + (textFileName ? textFileName : "");
  // The empty list is shorter than the area count; RecordAreas checks its size before it takes a
  // path.
  if (m_logger->EnsureDirectory(folder.c_str()) != MR_OKAY) return {};
  int count = item.numAreas < kMaxAreas ? item.numAreas : kMaxAreas;
  std::vector<std::string> saved(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    if (!areas[i]) continue;
    std::string path = folder + "\\" + item.name + "_" + std::to_string(i) + ".tif";
    if (SaveBitmapAsTiff(path.c_str(), areas[i]) == MR_OKAY) saved[i] = path;
  }
  return saved;
}

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/error_info.h"
#include "common/mresult.h"
#include "plugin_api/status_sink.h"
#include "testhandler/action_item.h"
#include "testhandler/file_result_logger.h"
#include "testhandler/run_record.h"
#include "testhandler/stage_measurements.h"
#include "testhandler/test_area_source.h"

// Reads the test configuration into action items and runs them: scans and
// image files fill the current bitmaps, test items hand areas cut from them
// to their plug-ins. One handler serves one press of Start.
class TestHandler {
 public:
  // `driveString` is the one-letter drive of the working directory, which
  // the directory keys of the configuration are placed on.
  explicit TestHandler(std::string driveString);
  TestHandler(const TestHandler&) = delete;
  TestHandler& operator=(const TestHandler&) = delete;
  // Frees the items with their libraries, then the bitmaps, the logger and
  // the target table.
  ~TestHandler();

  // Reads the configuration file at `path`, every item file it names and the
  // target descriptions, loads the test libraries and creates the logger.
  // The first failure stops reading and is returned.
  MRESULT ReadConfig(const char* path, ErrorInfo& errors);

  // Runs every item ("All" in any case) or the item named `which` with the
  // scans it needs and the required tests. 0 when everything passed,
  // MR_FAILED_TEST when a test failed, else the code that stopped the run.
  MRESULT Run(const char* which, StatusSink& sink, ErrorInfo& errors);

  // The names a run of `which` walks, in order.
  std::vector<std::string> RunList(std::string_view which) const;

  // Loads the item's library from the library directory and asks it for
  // its version.
  MRESULT LoadPlugin(ActionItem& item, ErrorInfo& errors);
  // Hands the item's test areas to its library's RunTest and saves the areas
  // as the logger's settings ask; returns RunTest's result or a failure of
  // its own steps.
  MRESULT CallPlugin(ActionItem& item, ErrorInfo& errors, const char* resultsSubdir,
                     const char* textFileName);

  const std::vector<std::unique_ptr<ActionItem>>& Items() const { return m_items; }
  const std::vector<std::string>& ItemNames() const { return m_itemNames; }
  const std::string& TargetPath() const { return m_targetPath; }
  const std::string& IndTargetPath() const { return m_indTargetPath; }
  const std::string& LoggerPath() const { return m_loggerPath; }
  const std::string& DebugPrefix() const { return m_debugPrefix; }
  const std::string& ParamDir() const { return m_paramDir; }
  const std::string& LibraryDir() const { return m_libraryDir; }
  // Null until a configuration was read to its end.
  FileResultLogger* Logger() const { return m_logger.get(); }
  // What the last run reported.
  const RunRecord& LastRun() const { return m_lastRun; }
  // The current bitmaps and the target table.
  TestAreaSource& Areas() { return m_areas; }

 private:
  MRESULT ReadConfigFile(const char* path, ErrorInfo& errors);
  MRESULT ProcessLine(const char* line, ErrorInfo& errors);
  MRESULT AddItem(ItemKind kind, std::string_view value, ErrorInfo& errors);
  MRESULT ReadImageItemFile(ActionItem& item, ErrorInfo& errors);
  MRESULT ReadScanItemFile(ActionItem& item, ErrorInfo& errors);
  MRESULT ReadTestItemFile(ActionItem& item, ErrorInfo& errors);
  // The drive string, a colon and `value`.
  std::string OnDrive(std::string_view value) const;
  void ClearItems();

  ActionItem* FindItem(std::string_view name) const;
  MRESULT Execute(ActionItem& item, ErrorInfo& errors, const char* textFileName);
  MRESULT Scan(const ActionItem& item);
  MRESULT ReadImageFile(const ActionItem& item);
  // Writes the item's areas as TIFF files into the run's folder; the paths
  // written, by area, empty where none was.
  std::vector<std::string> SaveAreas(const ActionItem& item, MBitmap* const areas[],
                                     const char* resultsSubdir, const char* textFileName);
  // The current bitmaps as scans of the run, under the item's name.
  void RecordScans(const ActionItem& item, int model);
  // The stage's areas, where they lie on their scans and how they fared
  // (not run unless `tested`), with the plug-in's findings placed on the scans.
  void RecordAreas(int count, MBitmap* const areas[], const TestAreaSource::AreaSource sources[],
                   StageMeasurements& found, const ErrorInfo& errors, bool tested, bool passed,
                   const std::vector<std::string>& saved);

  std::string m_drive;
  std::string m_targetPath;
  std::string m_indTargetPath;
  std::string m_loggerPath;
  std::string m_debugPrefix;
  std::string m_paramDir;
  std::string m_libraryDir;
  std::vector<std::unique_ptr<ActionItem>> m_items;
  std::vector<std::string> m_itemNames;
  TestAreaSource m_areas;
  std::unique_ptr<FileResultLogger> m_logger;
  RunRecord m_lastRun;
  // The findings of the item being run, moved into its stage at its end.
  StageRecord m_stage;
  // The scan of the run that the bitmap in slot 0 is; -1 when the bitmaps
  // came before the run.
  int m_firstScan = -1;
};

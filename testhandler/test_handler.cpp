// The handler's life and the run sequence.
#include "testhandler/test_handler.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

#include "imaging/bitmap.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tiff_reader.h"
#include "platform/ascii.h"
#include "scanner/scanner.h"
#include "scanner/scanner_script.h"
#include "testhandler/run_names.h"

namespace {

// Codes from here on are measured test failures: counted, and the run goes on.
constexpr MRESULT kFirstTestFailure = MR_FAILED_TEST;

}  // namespace

TestHandler::TestHandler(std::string driveString) : m_drive(std::move(driveString)) {}

TestHandler::~TestHandler() {
  ClearItems();
  m_areas.FreeBitmaps();
  m_logger.reset();
}

// Both lists go together, because the names mirror the items.
void TestHandler::ClearItems() {
  m_items.clear();
  m_itemNames.clear();
}

// Compares case exactly, and the first item in file order wins when two share a name.
ActionItem* TestHandler::FindItem(std::string_view name) const {
  for (const std::unique_ptr<ActionItem>& item : m_items)
    if (item->name == name) return item.get();
  return nullptr;
}

std::vector<std::string> TestHandler::RunList(std::string_view which) const {
  if (platform::EqualsIgnoreCase(which, "All")) return m_itemNames;
  const ActionItem* named = FindItem(which);
  if (!named) return {};
  // A scan chosen by name runs alone, without the required tests.
  if (IsScanKind(named->kind)) return {named->name};
  // The named test and every required test, each after the scan that comes
  // before it in the file; consecutive tests share their scan.
  std::vector<std::string> list;
  // A scan is only remembered here and enters the list once a chosen test follows it. For scan A,
  // test t, scan B, required test r and test u, a run of u gives B, r, u: A is dropped because t
  // is not chosen, and u shares B with r.
  const std::string* lastScan = nullptr;
  const std::string* addedScan = nullptr;
  for (const std::unique_ptr<ActionItem>& item : m_items) {
    if (IsScanKind(item->kind)) {
      lastScan = &item->name;
    } else if (item.get() == named || item->kind == ITEM_REQTEST) {
      if (lastScan && (!addedScan || *lastScan != *addedScan)) {
        list.push_back(*lastScan);
        addedScan = lastScan;
      }
      list.push_back(item->name);
    }
  }
  return list;
}

// Walks the names through Execute and sorts the codes in two: those below kFirstTestFailure stop
// the run, the others count as failed tests and the walk goes on. Whatever the outcome, the final
// status is logged if there is a logger, and the sink gets its final report.
MRESULT TestHandler::Run(const char* which, StatusSink& sink, ErrorInfo& errors) {
  std::vector<std::string> names = RunList(which ? which : "");
  std::time_t start = std::time(nullptr);
  std::string textFileName = RunFileName(sink.Identification(), start);
  m_lastRun = RunRecord{};
  m_lastRun.start = start;
  // Bitmaps left from before this run belong to none of its scans.
  m_firstScan = -1;

  // Without a logger there is no configuration to run.
  MRESULT result = m_logger ? m_logger->Status() : MR_LOGIC_ERROR;
  if (result == MR_OKAY) {
    result = m_logger->OpenTextFile(kResultsSubdir, textFileName.c_str());
    if (result != MR_OKAY) {
      errors.code = result;
      SetErrorFile(errors, m_logger->TextFilePath().c_str());
    }
  }
  if (result == MR_OKAY) {
    m_lastRun.textFilePath = m_logger->TextFilePath();
    sink.WriteHeader(m_logger.get(), start);
    // The step is cut to a whole number, so three names report 33, 66 and 99; the 100 comes after
    // the loop. An empty list must not reach the division.
    int step = names.empty() ? 0 : static_cast<int>(1.0 / names.size() * 100.0);
    int progress = 0;
    int failures = 0;
    for (const std::string& name : names) {
      ActionItem* item = FindItem(name);
      ItemKind kind = item ? item->kind : ItemKind{};
      sink.ReportStatus(name.c_str(), kind, DPF_RUNNING, errors);
      // Cleared before the item runs, because a code left in the record would make it count as
      // failed.
      ClearErrorInfo(errors);
      m_stage = StageRecord{};
      const auto began = std::chrono::steady_clock::now();
      MRESULT r = item ? Execute(*item, errors, textFileName.c_str()) : MR_UNKNOWN_ERROR;
      // The stage as its sink hears of its end; a test that failed through
      // its returned code alone has that code.
      auto ended = [&](ItemStatus status) {
        sink.ReportStatus(name.c_str(), kind, status, errors);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        const MRESULT code = errors.code != MR_OKAY ? errors.code : r;
        // Copied now, since the record is cleared after a failed test; the clamp keeps the copy
        // inside the array whatever the count says.
        std::vector<MRESULT> details(errors.codes, errors.codes + std::clamp<int>(errors.codeCount, 0, ErrorInfo::kMaxEntries));
        StageRecord& stage = m_lastRun.stages.emplace_back(std::move(m_stage));
        stage.name = name;
        stage.kind = kind;
        stage.status = status;
        stage.code = code;
        stage.details = std::move(details);
        stage.seconds = took.count();
      };
      if (r != MR_OKAY && r < kFirstTestFailure) {
        // The record carries the stopping code before the stage is reported,
        // so that its status line names what stopped the run; a code the
        // item put there itself stays.
        if (errors.code == MR_OKAY) errors.code = r;
        AppendErrorCode(errors, r);
        ended(DPF_FAILED);
        result = r;
        break;
      }
      // A returned success is not enough: an item that left a code in the record has failed too.
      if (r == MR_OKAY && errors.code == MR_OKAY) {
        ended(DPF_PASSED);
      } else {
        ++failures;
        ended(DPF_FAILED);
        // Keeps this failure out of the next item's running report and out of the record the
        // caller gets.
        ClearErrorInfo(errors);
      }
      progress += step;
      sink.ReportProgress(progress);
      // Asked only between items, so a running item is finished first. A cancel after the last
      // item also replaces the result that failed tests would give.
      if (sink.AbortRequested()) {
        result = MR_USER_CANCELED;
        break;
      }
    }
    if (result == MR_OKAY) {
      sink.ReportProgress(100);
      if (failures > 0) result = MR_FAILED_TEST;
    }
  }

  std::time_t end = std::time(nullptr);
  if (m_logger) {
    m_logger->WriteFinalStatus(result);
    m_logger->Close();
  }
  sink.ReportFinal(end, result);
  m_lastRun.result = result;
  if (result != MR_OKAY && result < kFirstTestFailure) {
    m_lastRun.stopFile = errors.file;
    m_lastRun.stopKey = errors.key;
  }
  return result;
}

MRESULT TestHandler::Execute(ActionItem& item, ErrorInfo& errors, const char* textFileName) {
  switch (item.kind) {
    case ITEM_TEST:
    case ITEM_REQTEST: return CallPlugin(item, errors, kResultsSubdir, textFileName);
    case ITEM_SCAN:
    case ITEM_REQSCAN: return Scan(item);
    case ITEM_READFILE: {
      const MRESULT result = ReadImageFile(item);
      // The image that could not be read.
      if (result != MR_OKAY) SetErrorFile(errors, item.configFile.c_str());
      return result;
    }
  }
  return MR_UNKNOWN_ERROR;
}

MRESULT TestHandler::Scan(const ActionItem& item) {
  m_areas.FreeBitmaps();
  m_firstScan = -1;
  ScannerHandle scanner;
  CreateScanner(scanner);
  int count = 0;
  MRESULT result = RunScannerScript(scanner, item.configFile.c_str(), m_areas.Slots(), &count,
                                    TestAreaSource::kMaxBitmaps);
  // The model has to be read before the scanner is released.
  if (scanner) m_lastRun.model = scanner->Connection().Model();
  ReleaseScanner(scanner);
  // Set even when the script failed, so the bitmaps it delivered until then are counted and
  // recorded.
  m_areas.SetCount(count);
  RecordScans(item, m_lastRun.model);
  return result;
}

MRESULT TestHandler::ReadImageFile(const ActionItem& item) {
  m_areas.FreeBitmaps();
  m_firstScan = -1;
  MDiskFile file(item.configFile.c_str());
  MTiffReader reader(&file);
  MRESULT result = reader.Open();
  if (result != MR_OKAY) return result;
  MBitmap* image = nullptr;
  result = reader.Read(&image);
  // The reader is closed even after a failed read, but its closing code counts only when the read
  // succeeded.
  MRESULT closed = reader.Close();
  if (result == MR_OKAY) result = closed;
  if (result != MR_OKAY) {
    // A failed read or close may still have left an image, which no slot owns yet. The slots then
    // stay empty and the count 0.
    delete image;
    return result;
  }
  m_areas.Slots()[0] = image;
  m_areas.SetCount(1);
  RecordScans(item, 0);
  return MR_OKAY;
}

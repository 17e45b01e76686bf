#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

#include "common/error_info.h"
#include "common/mresult.h"

class ResultLogger;

// The kinds of action items, as stored 32-bit.
enum ItemKind : int32_t {
  ITEM_TEST = 1,
  ITEM_SCAN = 2,
  ITEM_READFILE = 3,
  ITEM_REQTEST = 4,
  ITEM_REQSCAN = 5,
};

// The word of an item kind in status lines and reports: "TEST", "SCAN", ...;
// "" for a kind outside the list.
constexpr std::string_view KindWord(ItemKind kind) {
  switch (kind) {
    case ITEM_TEST: return "TEST";
    case ITEM_SCAN: return "SCAN";
    case ITEM_READFILE: return "READFILE";
    case ITEM_REQTEST: return "REQTEST";
    case ITEM_REQSCAN: return "REQSCAN";
  }
  return {};
}

// Item statuses reported to a StatusSink.
enum ItemStatus : int32_t {
  DPF_PASSED = 0,
  DPF_FAILED = 1,
  DPF_RUNNING = 2,
  DPF_ABORTED = 3,
};

// The caller's callback object of a run. The virtual operations keep their
// slot order; the base ones do nothing and return 0.
class StatusSink {
 public:
  StatusSink() = default;
  StatusSink(const StatusSink&) = delete;
  StatusSink& operator=(const StatusSink&) = delete;

  // Once, after the run's result file was opened.
  virtual MRESULT WriteHeader(ResultLogger* /*logger*/, std::time_t /*runTime*/) { return MR_OKAY; }
  // Two slots kept for the interface; never called.
  virtual MRESULT Reserved1(int32_t, int32_t) { return MR_OKAY; }
  virtual MRESULT Reserved2(int32_t) { return MR_OKAY; }
  // Every state change of an item.
  virtual MRESULT ReportStatus(const char* /*itemName*/, ItemKind /*kind*/, ItemStatus /*status*/,
                               const ErrorInfo& /*errors*/) {
    return MR_OKAY;
  }
  // After each item and at the end, in percent.
  virtual MRESULT ReportProgress(int32_t /*percent*/) { return MR_OKAY; }
  // Once, at the end.
  virtual MRESULT ReportFinal(std::time_t /*time*/, MRESULT /*result*/) { return MR_OKAY; }
  virtual ~StatusSink() = default;

  // Its last four characters become the run's tag; empty in this program.
  const std::string& Identification() const { return m_identification; }
  void SetIdentification(std::string text) { m_identification = std::move(text); }
  // Polled after each item.
  bool AbortRequested() const { return m_abortRequested; }
  void RequestAbort() { m_abortRequested = true; }

 private:
  std::string m_identification;
  bool m_abortRequested = false;
};

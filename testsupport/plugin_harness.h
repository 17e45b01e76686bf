#pragma once

#include <string>
#include <vector>

#include "common/error_info.h"
#include "platform/library.h"
#include "plugin_api/plugin_entries.h"
#include "plugin_api/result_logger.h"
#include "plugin_api/test_context.h"

class MBitmap;

// A logger that keeps every report line a plug-in writes, as written.
class RecordingLogger : public ResultLogger {
 public:
  void ReadSettings(const char* /*settingsPath*/, ErrorInfo& /*errors*/) override {}
  MRESULT WriteLine(const char* text) override {
    m_lines.emplace_back(text);
    return MR_OKAY;
  }
  bool SaveToTextFile() const override { return m_textOutput; }

  void SetTextOutput(bool on) { m_textOutput = on; }
  const std::vector<std::string>& Lines() const { return m_lines; }

 private:
  bool m_textOutput = true;
  std::vector<std::string> m_lines;
};

// A test plug-in loaded from its file, as the program loads it, for the life
// of the object.
class PluginLibrary {
 public:
  explicit PluginLibrary(const std::string& path) : m_handle(platform::LoadDynamicLibrary(path)) {}
  ~PluginLibrary() {
    if (m_handle) platform::FreeDynamicLibrary(m_handle);
  }
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  bool IsLoaded() const { return m_handle != nullptr; }

  // The entry `name` as a function of type Entry, or null.
  template <typename Entry>
  Entry Find(const char* name) const {
    return m_handle ? reinterpret_cast<Entry>(platform::FindSymbol(m_handle, name)) : nullptr;
  }

  MRESULT RunTest(TestContext* context) const {
    return Find<RunTestProc>(kRunTestEntry)(context);
  }

  // "name version" as GetTestNameVersion writes them.
  std::string NameAndVersion() const {
    char name[kTestNameVersionSize] = {};
    char version[kTestNameVersionSize] = {};
    Find<GetTestNameVersionProc>(kGetTestNameVersionEntry)(name, version);
    return std::string(name) + " " + version;
  }

 private:
  platform::LibraryHandle m_handle;
};

// The record of one RunTest call with its error record, area list and logger,
// filled as the program fills it.
class PluginCall {
 public:
  PluginCall() {
    m_context.errors = &errors;
    m_context.areaImages = areas;
    m_context.logger = &logger;
  }
  PluginCall(const PluginCall&) = delete;
  PluginCall& operator=(const PluginCall&) = delete;

  TestContext* Context() { return &m_context; }
  void SetConfigFile(const std::string& path) { CopyText(m_context.configFile, path.c_str()); }
  void SetIndTargetFile(const std::string& path) {
    CopyText(m_context.indTargetFile, path.c_str());
  }

  ErrorInfo errors{};
  MBitmap* areas[TestContext::kMaxAreas] = {};
  RecordingLogger logger;

 private:
  TestContext m_context{};
};

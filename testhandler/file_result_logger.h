#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/error_info.h"
#include "common/mresult.h"
#include "plugin_api/result_logger.h"

namespace platform {
class TextFile;
}

// When scanned images are kept as TIFF files. The values are stored 32-bit.
enum SaveMode : int32_t {
  SAVE_ALWAYS = 1,
  SAVE_NEVER = 2,
  SAVE_ON_FAIL = 3,
};

// The result settings of a test handler and the text file of one run.
// Plug-ins see it as a ResultLogger and reach it only through its virtual
// operations.
class FileResultLogger final : public ResultLogger {
 public:
  static constexpr int kSourceNameSize = 80;
  static constexpr int kPathSize = 256;
  static constexpr int kLogonSize = 30;
  static constexpr int kScannerIdSize = 20;

  // `status` tells how construction went: MR_LOGIC_ERROR without a settings
  // path or debug prefix, else the code the settings left in `errors`.
  FileResultLogger(const char* settingsPath, const char* debugPrefix, ErrorInfo& errors);

  // Reads "[LOGGER_SECTION]"; failures go into `errors`.
  void ReadSettings(const char* settingsPath, ErrorInfo& errors) override;
  // Writes one report line (without its newline) while text output is on:
  // MR_FILE_NOT_FOUND when no file is open.
  MRESULT WriteLine(const char* text) override;
  bool SaveToTextFile() const override;
  ~FileResultLogger() override;

  // Opens <results dir>\<subdir>\<name>.txt for appending (a host results
  // dir joins with "/"), or the same below the local path when that fails.
  MRESULT OpenTextFile(const char* subdir, const char* name);
  // Enters or creates the last level of `path`; the current drive and
  // directory are the same afterwards.
  MRESULT EnsureDirectory(const char* path);
  MRESULT WriteFinalStatus(MRESULT result);
  void Close();

  MRESULT Status() const { return m_status; }
  SaveMode SaveTiffs() const { return m_saveTiffs; }
  SaveMode SaveIntermediate() const { return m_saveIntermediate; }
  bool SaveToDatabase() const { return m_saveToDatabase; }
  bool TextInLocalPath() const { return m_textInLocalPath; }
  bool IsTextFileOpen() const;
  // The text file last opened, in the form it was opened by; empty before.
  // After OpenTextFile failed: the folder or file of its last attempt.
  const std::string& TextFilePath() const { return m_textFilePath; }
  const char* ResultsDir() const { return m_resultsDir; }
  const char* TextLocalPath() const { return m_textLocalPath; }
  const char* DbLocalPath() const { return m_dbLocalPath; }
  const char* DatabaseSourceName() const { return m_databaseSourceName; }
  const char* DatabaseLogon() const { return m_databaseLogon; }

 private:
  // One attempt of OpenTextFile below `baseDir`.
  MRESULT OpenTextFileIn(const char* baseDir, const char* subdir, const char* name);

  MRESULT m_status = MR_OKAY;
  char m_databaseSourceName[kSourceNameSize] = {};
  char m_resultsDir[kPathSize] = {};
  char m_dbLocalPath[kPathSize] = {};
  char m_textLocalPath[kPathSize] = {};
  char m_databaseLogon[kLogonSize] = {};
  // Kept because the settings carry it; never shown, logged or written.
  char m_databasePassword[kLogonSize] = {};
  bool m_saveToDatabase = false;
  bool m_saveToTextFile = false;
  SaveMode m_saveTiffs = SAVE_NEVER;
  SaveMode m_saveIntermediate = SAVE_NEVER;
  bool m_textInLocalPath = false;
  char m_scannerId[kScannerIdSize] = {};
  std::unique_ptr<platform::TextFile> m_textFile;
  std::string m_textFilePath;
};

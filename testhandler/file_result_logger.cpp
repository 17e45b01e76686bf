#include "testhandler/file_result_logger.h"

#include <cstring>
#include <string>

#include "common/param_file.h"
#include "platform/paths.h"
#include "platform/text_file.h"

namespace {

constexpr const char* kSection = "[LOGGER_SECTION]";
constexpr const char* kEqualsLine = "\t=======================================================";

bool IsMissing(const char* text) { return !text || !*text; }

// The value of a switch or mode key; empty when the key is missing, which
// reads as off or never.
const char* ReadWord(ParamFile& file, const char* key, char (&value)[ParamFile::kValueSize]) {
  value[0] = '\0';
  file.GetString(kSection, key, value);
  return value;
}

bool IsOn(const char* value) { return std::strcmp(value, "TRUE") == 0; }

// The comparisons are exact: "always" means never.
SaveMode ToSaveMode(const char* value) {
  if (std::strcmp(value, "ALWAYS") == 0) return SAVE_ALWAYS;
  if (std::strcmp(value, "ON_FAIL") == 0) return SAVE_ON_FAIL;
  return SAVE_NEVER;
}

}  // namespace

FileResultLogger::FileResultLogger(const char* settingsPath, const char* debugPrefix, ErrorInfo& errors)
    : m_textFile(std::make_unique<platform::TextFile>()) {
  // The debug prefix is only required, never used here.
  if (IsMissing(settingsPath) || IsMissing(debugPrefix)) {
    m_status = MR_LOGIC_ERROR;
    return;
  }
  // The status is what this file's lookups found, whatever the caller's
  // record held before; a failure goes on into that record.
  ErrorInfo own{};
  ReadSettings(settingsPath, own);
  m_status = own.code;
  if (m_status == MR_OKAY) return;
  errors.code = own.code;
  SetErrorFile(errors, own.file);
  SetErrorKey(errors, own.key);
}

FileResultLogger::~FileResultLogger() = default;

void FileResultLogger::ReadSettings(const char* settingsPath, ErrorInfo& errors) {
  ParamFile file(settingsPath, &errors);
  file.GetString(kSection, "database_source_name", m_databaseSourceName,
                 sizeof m_databaseSourceName);
  file.GetString(kSection, "results_dir", m_resultsDir, sizeof m_resultsDir);
  file.GetString(kSection, "db_local_path", m_dbLocalPath, sizeof m_dbLocalPath);
  file.GetString(kSection, "text_local_path", m_textLocalPath, sizeof m_textLocalPath);
  file.GetString(kSection, "database_logon", m_databaseLogon, sizeof m_databaseLogon);
  file.GetString(kSection, "database_password", m_databasePassword, sizeof m_databasePassword);
  char value[ParamFile::kValueSize];
  m_saveToDatabase = IsOn(ReadWord(file, "save_to_database", value));
  m_saveToTextFile = IsOn(ReadWord(file, "save_to_textfile", value));
  m_saveTiffs = ToSaveMode(ReadWord(file, "save_tiffs", value));
  m_saveIntermediate = ToSaveMode(ReadWord(file, "save_intermediate", value));
  file.Close();
}

MRESULT FileResultLogger::OpenTextFile(const char* subdir, const char* name) {
  Close();
  if (OpenTextFileIn(m_resultsDir, subdir, name) == MR_OKAY) {
    m_textInLocalPath = false;
    return MR_OKAY;
  }
  m_textInLocalPath = true;
  return OpenTextFileIn(m_textLocalPath, subdir, name);
}

MRESULT FileResultLogger::OpenTextFileIn(const char* baseDir, const char* subdir, const char* name) {
  // Drive paths and host paths each join with their own separator.
  std::string directory = platform::JoinPath(baseDir, subdir ? subdir : "");
  m_textFilePath = directory;
  MRESULT result = EnsureDirectory(directory.c_str());
  if (result != MR_OKAY) return result;
  m_textFilePath = platform::JoinPath(directory, std::string(name ? name : "") + ".txt");
  // Appending: a run in the same minute shares the file and must not lose
  // what the earlier one wrote.
  if (!m_textFile->Open(m_textFilePath, platform::TextFile::Mode::Append)) return MR_FILE_OPEN_ERROR;
  return MR_OKAY;
}

MRESULT FileResultLogger::EnsureDirectory(const char* path) {
  // The current directory carries the current drive with it.
  std::string remembered = platform::CurrentDirectory();
  MRESULT result = MR_OKAY;
  if (!path || (!platform::ChangeDirectory(path) && !platform::CreateDirectory(path)))
    result = MR_NO_DIRECTORY;
  platform::ChangeDirectory(remembered);
  return result;
}

MRESULT FileResultLogger::WriteLine(const char* text) {
  if (!m_saveToTextFile) return MR_OKAY;
  if (!m_textFile->IsOpen()) return MR_FILE_NOT_FOUND;
  m_textFile->Write(text ? text : "");
  m_textFile->Write("\n");
  return MR_OKAY;
}

bool FileResultLogger::SaveToTextFile() const { return m_saveToTextFile; }

bool FileResultLogger::IsTextFileOpen() const { return m_textFile->IsOpen(); }

MRESULT FileResultLogger::WriteFinalStatus(MRESULT result) {
  if (!m_textFile->IsOpen()) return MR_OKAY;
  std::string status = std::string("\tFINAL TEST STATUS FOR SCANNER ") + m_scannerId +
                       " IS:  " + (result == MR_OKAY ? "PASSED" : "FAILED");
  WriteLine(kEqualsLine);
  WriteLine(status.c_str());
  WriteLine(kEqualsLine);
  return MR_OKAY;
}

void FileResultLogger::Close() { m_textFile->Close(); }

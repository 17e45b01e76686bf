#pragma once

#include <string>

#include "imaging/tiff/m_file.h"
#include "platform/file_system.h"

// A named disk file: unbuffered access by handle, attributes and times, a
// text-file test and the browse dialogs. The file is closed between uses.
class MDiskFile : public MFile {
 public:
  MDiskFile() = default;
  explicit MDiskFile(const char* path) { SetPath(path); }

  // Closes a handle left open.
  ~MDiskFile() override;
  MRESULT BrowseOpen(const char* const* entries) override;
  MRESULT BrowseOpenTypes(int16_t count, const int16_t* typeCodes) override;
  MRESULT BrowseSave(const char* const* entries) override;
  MRESULT BrowseSaveTypes(int16_t count, const int16_t* typeCodes) override;
  const char* GetFilter() const override;
  MRESULT Open(int32_t mode) override;
  MRESULT OpenRead() override;
  MRESULT Create() override;
  MRESULT Read(void* buffer, int32_t size, int32_t* got) override;
  MRESULT ReadExact(void* buffer, int32_t size) override;
  MRESULT Write(const void* buffer, int32_t size, int32_t* put) override;
  MRESULT WriteExact(const void* buffer, int32_t size) override;
  MRESULT Close() override;
  std::FILE* OpenStream(const char* mode) override;
  std::FILE* OpenStreamMode(int32_t mode) override;
  MRESULT Seek(int32_t origin, int32_t offset, int32_t* position) override;
  MRESULT SeekTo(int32_t origin, int32_t offset) override;
  MRESULT Delete() override;
  void SetPath(const char* path) override;
  void GetPath(char* out, size_t size) const override;
  MRESULT SetReadOnly(bool readOnly) override;
  MRESULT IsReadOnly(bool* readOnly) override;
  MRESULT GetSize(int32_t* size) override;
  MRESULT SetModTime(int64_t time) override;
  MRESULT GetModTime(int64_t* time) override;
  bool Exists() override;
  bool IsTextFile() override;
  virtual bool IsDirectory();

  const std::string& Path() const { return m_path; }

  // Filter entry of a file-type code ("Tiff files (*.tif) |*.tif|"), or null.
  static const char* FileTypeEntry(int32_t typeCode);
  // Seconds added to the host's modification times, measured once.
  static int64_t TimeCorrection();

 private:
  MRESULT Browse(bool forOpening, const char* const* entries);
  MRESULT BrowseTypes(bool forOpening, int16_t count, const int16_t* typeCodes);
  // Reads the status when the cache is stale; false when the file is missing.
  bool RefreshStatus();
  void MeasureTimeCorrection();
  bool ComputeIsText();
  // Reads and writes of the text modes (MFILE_READ_TEXT, MFILE_APPEND_TEXT):
  // lines end in CR LF in the file and in LF in memory. Characters moved,
  // or -1 when nothing could be.
  int64_t ReadText(char* buffer, int32_t size);
  int64_t WriteText(const char* text, int32_t size);

  platform::RawFile m_handle;
  std::string m_path;
  std::string m_filter;
  bool m_statValid = false;
  bool m_exists = false;
  bool m_textChecked = false;
  bool m_isText = false;
  bool m_textMode = false;
  platform::FileStatus m_status;
};

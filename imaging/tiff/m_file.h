#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/mresult.h"

// Format codes kept by a file object.
inline constexpr int32_t FILEFORMAT_TIFF = 1;
inline constexpr int32_t FILEFORMAT_UNKNOWN = 12;
inline constexpr int32_t FILETYPE_DEFAULT = 7;

// Seek origins of MFile::Seek (note: 1 is the end, 2 the current position).
inline constexpr int32_t MFILE_SEEK_BEGIN = 0;
inline constexpr int32_t MFILE_SEEK_END = 1;
inline constexpr int32_t MFILE_SEEK_CURRENT = 2;

// Open modes of MFile::Open.
inline constexpr int32_t MFILE_READ_TEXT = 0;
inline constexpr int32_t MFILE_READ = 1;
inline constexpr int32_t MFILE_WRITE_NEW = 2;
inline constexpr int32_t MFILE_READ_WRITE = 3;
inline constexpr int32_t MFILE_APPEND_TEXT = 4;

// The file interface beneath the TIFF library, so that it can work on any
// kind of file. Every operation refuses by default (MR_LOGIC_ERROR, 0/false
// or nothing); implementations override what they support.
// The virtual operations keep a fixed order; the reserved slots hold places.
class MFile {
 public:
  MFile() = default;
  MFile(const MFile&) = delete;
  MFile& operator=(const MFile&) = delete;

  virtual ~MFile();
  // `entries` is a null-terminated list of filter entries ("Text (*.txt) |*.txt|").
  virtual MRESULT BrowseOpen(const char* const* entries);
  virtual MRESULT BrowseOpenTypes(int16_t count, const int16_t* typeCodes);
  virtual MRESULT BrowseSave(const char* const* entries);
  virtual MRESULT BrowseSaveTypes(int16_t count, const int16_t* typeCodes);
  virtual const char* GetFilter() const;
  virtual MRESULT Open(int32_t mode);
  virtual MRESULT OpenRead();
  virtual MRESULT Create();
  virtual MRESULT Read(void* buffer, int32_t size, int32_t* got);
  virtual MRESULT ReadExact(void* buffer, int32_t size);
  virtual MRESULT Write(const void* buffer, int32_t size, int32_t* put);
  virtual MRESULT WriteExact(const void* buffer, int32_t size);
  virtual MRESULT Close();
  // A buffered stream on the file, or null; the caller closes it.
  virtual std::FILE* OpenStream(const char* mode);
  virtual std::FILE* OpenStreamMode(int32_t mode);
  virtual MRESULT Reserved16();
  virtual MRESULT Seek(int32_t origin, int32_t offset, int32_t* position);
  virtual MRESULT SeekTo(int32_t origin, int32_t offset);
  virtual MRESULT Reserved19();
  virtual int32_t Reserved20();
  virtual MRESULT Reserved21();
  virtual MRESULT Reserved22();
  virtual MRESULT Delete();
  virtual void SetPath(const char* path);
  // Copies the path into `out` of `size` bytes, cut to fit and NUL-terminated.
  virtual void GetPath(char* out, size_t size) const;
  virtual void SetFormatCode(int32_t code);
  virtual int32_t GetFormatCode() const;
  virtual void SetTypeCode(int32_t code);
  virtual int32_t GetTypeCode() const;
  virtual MRESULT SetReadOnly(bool readOnly);
  virtual MRESULT IsReadOnly(bool* readOnly);
  virtual MRESULT GetSize(int32_t* size);
  // Times are seconds since 1970-01-01 UTC.
  virtual MRESULT SetModTime(int64_t time);
  virtual MRESULT GetModTime(int64_t* time);
  virtual bool Exists();
  virtual bool IsTextFile();
  // Registers this object as the current file object.
  virtual void SetCurrent();

  // The most recently registered file object, or null (also once it is destroyed).
  static MFile* Current();

 protected:
  int32_t m_formatCode = FILEFORMAT_TIFF;
  int32_t m_typeCode = FILETYPE_DEFAULT;
};

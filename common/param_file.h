#pragma once

#include <cstdint>
#include <memory>

#include "common/error_info.h"
#include "common/mresult.h"

namespace platform {
class TextFile;
}

// Reader of sectioned parameter files ("[SECTION]" headers, key=value lines).
// Lookups never return a code: failures go into the caller's ErrorInfo, which
// is never cleared, so a batch of lookups ends with its last failure.
class ParamFile {
 public:
  static constexpr int kPathSize = 256;
  static constexpr int kValueSize = 80;  // one read takes at most 79 characters
  static constexpr int kMaxKeyLength = 63;

  ParamFile(const char* path, ErrorInfo* errors);
  ~ParamFile();
  ParamFile(const ParamFile&) = delete;
  ParamFile& operator=(const ParamFile&) = delete;

  // 0, MR_FILE_OPEN_ERROR or MR_NULL_PARAMETER, set at opening.
  MRESULT Status() const { return m_status; }

  // `text` holds at least kValueSize bytes.
  void GetString(const char* section, const char* key, char* text);
  // The value cut to `size` - 1 characters.
  void GetString(const char* section, const char* key, char* text, size_t size);
  // atol of a 32-bit long: a number beyond its range stops at INT32_MAX or
  // INT32_MIN. GetShort keeps the low 16 bits of that.
  void GetLong(const char* section, const char* key, int32_t& value);
  void GetShort(const char* section, const char* key, int16_t& value);
  void GetFloat(const char* section, const char* key, float& value);
  void GetLongList(const char* section, const char* key, int count, int32_t values[]);
  void GetFloatList(const char* section, const char* key, int count, float values[]);
  void Close();

 private:
  // Finds the value of `key` in `section` into `value` (kValueSize bytes):
  // records the failure and returns false when there is none.
  bool Lookup(const char* section, const char* key, char* value);
  template <typename T, typename Convert>
  void GetList(const char* section, const char* key, int count, T values[], Convert convert);

  char m_path[kPathSize] = {};
  MRESULT m_status = MR_OKAY;
  std::unique_ptr<platform::TextFile> m_file;
  ErrorInfo* m_errors = nullptr;
};

/*
 * Reads values from a sectioned text file by scanning it from the top for each request, so nothing
 * is cached and requests may come in any order. The getters all go through Lookup, which fills a
 * local buffer, and they convert the text only when it succeeds. When a key is not found the
 * caller's variable keeps its value, which can thus serve as a default. Failures overwrite code,
 * file and, for a lookup in an open file, key in the caller's error record. Only a pointer to that
 * record is kept, so it must outlive the reader.
 */
#include "common/param_file.h"

#include <cstdint>
#include <cstring>

#include "platform/ascii.h"
#include "platform/c_number.h"
#include "platform/text_file.h"

ParamFile::ParamFile(const char* path, ErrorInfo* errors)
    : m_file(std::make_unique<platform::TextFile>()), m_errors(errors) {
  // Copied before opening, so that a failure here or in a later lookup can name the file.
  CopyText(m_path, path);
  if (!path || !m_file->Open(path, platform::TextFile::Mode::Read)) {
    m_status = MR_FILE_OPEN_ERROR;
    if (errors) {
      errors->code = MR_FILE_OPEN_ERROR;
      SetErrorFile(*errors, m_path);
    }
    return;
  }
  // The file stays open in this case and lookups still work; they just have nowhere to record a
  // failure.
  if (!errors) m_status = MR_NULL_PARAMETER;
}

ParamFile::~ParamFile() = default;

void ParamFile::Close() { m_file->Close(); }

namespace {

// One read of at most kValueSize - 1 characters without its line end.
bool ReadLine(platform::TextFile& file, char (&line)[ParamFile::kValueSize]) {
  if (!file.ReadLine(line, sizeof line)) return false;
  size_t length = std::strlen(line);
  // A longer line arrives in pieces, and only its last piece can carry the newline. The next call
  // returns the rest as if it were a line of its own.
  if (length && line[length - 1] == '\n') line[length - 1] = '\0';
  return true;
}

// Splits "key=value" and folds the key; false when the line has no "=".
// Leading "=" characters are not part of the key. Only A to Z fold, as in the
// "C" locale, whatever locale the process runs in.
bool SplitKeyLine(char* line, char*& key, char*& value) {
  key = line;
  while (*key == '=') ++key;
  char* equals = std::strchr(key, '=');
  if (!equals) return false;
  *equals = '\0';
  for (char* c = key; *c; ++c) *c = platform::AsciiLower(*c);
  value = equals + 1;
  // The value ends at a second "=": "x=1.5=2" gives "1.5", and "x==5" gives an empty value.
  if (char* end = std::strchr(value, '=')) *end = '\0';
  return true;
}

float ToFloat(const char* text) { return static_cast<float>(platform::CAtof(text)); }

}  // namespace

bool ParamFile::Lookup(const char* section, const char* key, char* value) {
  if (!m_file->IsOpen()) {
    if (m_errors) {
      m_errors->code = MR_FILE_NOT_FOUND;
      SetErrorFile(*m_errors, m_path);
    }
    return false;
  }
  m_file->Rewind();
  char line[kValueSize];
  bool inSection = false;
  while (!inSection && ReadLine(*m_file, line)) inSection = line[0] && std::strcmp(line, section) == 0;
  bool keyFits = std::strlen(key) <= kMaxKeyLength;
  while (inSection && keyFits && ReadLine(*m_file, line)) {
    if (!line[0]) continue;
    // Any line starting with a bracket ends the search, so a second section with the same header
    // is not reached.
    if (line[0] == '[') break;
    char* lineKey;
    char* lineValue;
    // Only the file's key was folded, so the caller must pass lower case. An empty value is passed
    // over, and a later line with the same key can still match.
    if (SplitKeyLine(line, lineKey, lineValue) && std::strcmp(lineKey, key) == 0 && *lineValue) {
      std::strcpy(value, lineValue);
      return true;
    }
  }
  if (m_errors) {
    m_errors->code = MR_PARM_NOT_FOUND;
    SetErrorFile(*m_errors, m_path);
    SetErrorKey(*m_errors, key);
  }
  return false;
}

void ParamFile::GetString(const char* section, const char* key, char* text) {
  GetString(section, key, text, kValueSize);
}

void ParamFile::GetString(const char* section, const char* key, char* text, size_t size) {
  char value[kValueSize];
  if (Lookup(section, key, value)) CopyText(text, size, value);
}

void ParamFile::GetLong(const char* section, const char* key, int32_t& value) {
  char text[kValueSize];
  if (Lookup(section, key, text)) value = platform::CAtol(text);
}

void ParamFile::GetShort(const char* section, const char* key, int16_t& value) {
  char text[kValueSize];
  if (Lookup(section, key, text)) value = static_cast<int16_t>(platform::CAtol(text));
}

void ParamFile::GetFloat(const char* section, const char* key, float& value) {
  char text[kValueSize];
  if (Lookup(section, key, text)) value = ToFloat(text);
}

template <typename T, typename Convert>
void ParamFile::GetList(const char* section, const char* key, int count, T values[],
                        Convert convert) {
  char text[kValueSize];
  if (!Lookup(section, key, text)) return;
  int stored = 0;
  // Tokens are separated by runs of spaces only; a tab stays inside a token.
  for (char* token = text; *token && stored < count;) {
    if (*token == ' ') {
      ++token;
      continue;
    }
    char* end = std::strchr(token, ' ');
    if (end) *end = '\0';
    values[stored++] = convert(token);
    token = end ? end + 1 : token + std::strlen(token);
  }
  // The tokens found are already stored, and the remaining elements keep their values. Surplus
  // tokens are ignored without an error.
  if (stored < count && m_errors) {
    m_errors->code = MR_NOT_ENOUGH_PARMS;
    SetErrorFile(*m_errors, m_path);
    SetErrorKey(*m_errors, key);
  }
}

void ParamFile::GetLongList(const char* section, const char* key, int count, int32_t values[]) {
  GetList(section, key, count, values, platform::CAtol);
}

void ParamFile::GetFloatList(const char* section, const char* key, int count, float values[]) {
  GetList(section, key, count, values, ToFloat);
}

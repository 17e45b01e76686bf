#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace platform {

// A file in text mode: reads take LF, CR LF or a lone CR as a line end (each
// read as LF) and skip a UTF-8 byte-order mark at the start; writes end lines
// with CR LF.
class TextFile {
 public:
  enum class Mode { Read, Write, Append };

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile() { Close(); }

  bool Open(std::string_view path, Mode mode);
  bool IsOpen() const { return m_file != nullptr; }
  void Close();
  // Back to the first line, after the byte-order mark if there is one.
  void Rewind();

  // Reads like fgets: at most size - 1 characters, up to and including a line
  // end, NUL-terminated. False at the end of the file when nothing was read.
  bool ReadLine(char* buffer, size_t size);
  // The line, counted from 1, that the last read came from: the pieces of a
  // line too long for one read share its number.
  int LineNumber() const { return m_lineNumber; }

  // Writes the text, each "\n" as CR LF.
  bool Write(std::string_view text);
  bool Flush();

 private:
  void SkipByteOrderMark();

  std::FILE* m_file = nullptr;
  int m_lineNumber = 0;
  bool m_atLineStart = true;
};

}  // namespace platform

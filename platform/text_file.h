#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace platform {

// A file in text mode: reads take LF or CR LF as a line end (the CR is
// dropped), writes end lines with CR LF.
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
  void Rewind();

  // Reads like fgets: at most size - 1 characters, up to and including a line
  // end, NUL-terminated. False at the end of the file when nothing was read.
  bool ReadLine(char* buffer, size_t size);

  // Writes the text, each "\n" as CR LF.
  bool Write(std::string_view text);
  bool Flush();

 private:
  std::FILE* m_file = nullptr;
};

}  // namespace platform

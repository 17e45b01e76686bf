/*
 * Translates line ends over a binary C stream, so the C library never changes the bytes itself.
 * Open and Rewind both pass through SkipByteOrderMark, which also resets the line count; ReadLine
 * and Write then work from the stream's current position.
 */
#include "platform/text_file.h"

#include <cstring>

#include "platform/detail/host_files.h"
#include "platform/paths.h"

namespace platform {

bool TextFile::Open(std::string_view path, Mode mode) {
  // Releases the stream of an earlier Open; if this one fails, the object is simply closed.
  Close();
  std::string host = ResolvePath(path);
  if (host.empty()) return false;
  // Binary underneath: the line-end translation is ours, the same on every host.
  const char* flags = mode == Mode::Read ? "rb" : mode == Mode::Write ? "wb" : "ab";
  m_file = OpenStream(host, flags);
  if (m_file && mode == Mode::Read) SkipByteOrderMark();
  return m_file != nullptr;
}

void TextFile::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

void TextFile::Rewind() {
  if (!m_file) return;
  std::rewind(m_file);
  SkipByteOrderMark();
}

void TextFile::SkipByteOrderMark() {
  m_lineNumber = 0;
  m_atLineStart = true;
  // Editors on Windows start UTF-8 files with one; it belongs to no line.
  static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
  unsigned char start[sizeof kMark];
  // A file shorter than the mark gives a short read; rewind also clears the end-of-file state that
  // this sets.
  if (std::fread(start, 1, sizeof start, m_file) != sizeof start ||
      std::memcmp(start, kMark, sizeof kMark) != 0)
    std::rewind(m_file);
}

bool TextFile::ReadLine(char* buffer, size_t size) {
  if (!m_file || size == 0) return false;
  size_t length = 0;
  // Keeps one byte free for the NUL.
  while (length + 1 < size) {
    int c = std::getc(m_file);
    if (c == EOF) break;
    if (c == '\r') {
      // CR LF and a lone CR both end the line.
      c = '\n';
      int next = std::getc(m_file);
      // In "b\r\rc" the second CR goes back, to be read as an empty line.
      if (next != '\n' && next != EOF) std::ungetc(next, m_file);
    }
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[length] = '\0';
  if (length == 0) return false;
  // Only a read that starts a line counts: "abcd" raises the number, its rest "efg\n" does not.
  if (m_atLineStart) ++m_lineNumber;
  m_atLineStart = buffer[length - 1] == '\n';
  return true;
}

bool TextFile::Write(std::string_view text) {
  if (!m_file) return false;
  size_t start = 0;
  // Runs one step past the end so that the tail after the last "\n" is written too: "a\nb" gives
  // "a", CR LF, "b".
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    size_t count = i - start;
    if (count && std::fwrite(text.data() + start, 1, count, m_file) != count) return false;
    if (i < text.size() && std::fwrite("\r\n", 1, 2, m_file) != 2) return false;
    start = i + 1;
  }
  return true;
}

bool TextFile::Flush() { return m_file && std::fflush(m_file) == 0; }

}  // namespace platform

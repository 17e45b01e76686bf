/*
 * Reads script text through one platform::TextFile. ReadHexBytes takes its lines from ReadLine, so
 * both advance the same file position and the order of calls decides which lines count as data.
 */
#include "scanner/text_file_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr char kHexSeparators[] = " \t\n";

}  // namespace

MRESULT TextFileReader::Open(const char* path) {
  if (m_file.IsOpen()) {
    std::fputs("Error opening a file that is already open\n", stdout);
  }
  return m_file.Open(path, platform::TextFile::Mode::Read) ? MR_OKAY : MR_FILE_NOT_FOUND;
}

bool TextFileReader::ReadLine(char* buffer, size_t size) {
  if (size == 0) {
    return false;
  }
  buffer[0] = '\0';
  if (!m_file.IsOpen()) {
    std::fputs("Error reading, file is not open\n", stdout);
    return false;
  }
  if (!m_file.ReadLine(buffer, size)) {
    // Cleared again so that nothing a failed read left behind passes for a line.
    buffer[0] = '\0';
    return false;
  }
  return true;
}

size_t TextFileReader::ReadHexBytes(std::vector<uint8_t>& out, int count) {
  // Raised to 1 before the cast, since a negative count would become a huge size_t.
  const size_t wanted = count < 2 ? 1 : static_cast<size_t>(count);
  size_t read = 0;
  char line[kScriptLineSize];
  while (read < wanted) {
    if (!ReadLine(line, sizeof line)) {
      break;
    }
    const std::string_view text(line);
    size_t wordsOnLine = 0;
    for (size_t at = text.find_first_not_of(kHexSeparators);
         at != std::string_view::npos && read < wanted;
         at = text.find_first_not_of(kHexSeparators, at)) {
      // A word that ends the text has no separator after it; min turns npos into the text's size.
      const size_t end = std::min(text.find_first_of(kHexSeparators, at), text.size());
      // strtol stops at the zero that the separator in the copy became.
      const std::string word(text.substr(at, end - at));
      // The cast keeps the low byte: "1FF" is stored as 0xFF, a word without hexadecimal digits as
      // 0.
      out.push_back(static_cast<uint8_t>(std::strtol(word.c_str(), nullptr, 16)));
      ++read;
      ++wordsOnLine;
      at = end;
    }
    if (wordsOnLine == 0) {
      break;  // end of the file, or a line without words
    }
  }
  return read;
}

void TextFileReader::Close() { m_file.Close(); }

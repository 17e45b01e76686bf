#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/mresult.h"
#include "platform/text_file.h"

// Script lines are read through a buffer of this size: longer lines arrive
// as several lines.
inline constexpr size_t kScriptLineSize = 1000;

// Reads a scanner script: one text file at a time, line by line, and the
// hexadecimal data that follow a download line.
class TextFileReader {
 public:
  // MR_FILE_NOT_FOUND when the file cannot be opened for reading.
  MRESULT Open(const char* path);
  // One line of at most size - 1 characters, its newline included. Empty at
  // the end of the file, on a read error and when no file is open; false
  // then, so that a line starting with a zero byte does not end the file.
  bool ReadLine(char* buffer, size_t size);
  // Appends up to `count` bytes read from the next lines, one byte (the low 8
  // bits) per word read as a hexadecimal number; words are separated by
  // blanks, tabs and newlines. A count below 2 reads the first word only.
  // Words left on the last line read are not read. The data end early at the
  // end of the file and at a line without words, which is consumed. Returns
  // the bytes appended.
  size_t ReadHexBytes(std::vector<uint8_t>& out, int count);
  void Close();

 private:
  platform::TextFile m_file;
};

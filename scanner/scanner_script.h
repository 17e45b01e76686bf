#pragma once

#include <span>
#include <string_view>

#include "common/mresult.h"
#include "scanner/scanner.h"

class MBitmap;

// Scanner scripts: small text files of commands that set the scanner up and
// acquire scans into memory or into TIFF files.
//
// One command a line, words separated by blanks (a tab belongs to its word),
// keywords in any case, "#" starting a comment. Every line's result replaces
// the last; a failing line does not stop the script.

// The command words, in the order FindKeyword reports them.
extern const std::span<const std::string_view> kScriptCommands;
// The setting words: the position is the ScanSetting value (0 to 31).
extern const std::span<const std::string_view> kScriptSettingWords;
// The data-table words: the position is the DownloadTable value.
extern const std::span<const std::string_view> kScriptTableWords;

// Whether the word is the keyword, compared in upper case, the word ending
// there or going on with a newline.
bool KeywordMatches(std::string_view keyword, std::string_view word);

// The position of the first keyword of the list that the word matches; -1 for
// none and for an empty word.
int FindKeyword(std::string_view word, std::span<const std::string_view> list);

// Runs the script at `path` on the scanner's connection. "ScanToMemory" lines
// put their bitmaps into bitmaps[0..capacity) (owned by the caller from then
// on); `count` receives how many. The result is that of the last line that
// was not blank; MR_FILE_NOT_FOUND when the script cannot be opened.
MRESULT RunScannerScript(const ScannerHandle& scanner, const char* path, MBitmap** bitmaps,
                         int* count, int capacity);

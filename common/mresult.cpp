/*
 * Turns a result code into text by binary search in two constant tables, first the sentences for
 * users, then the names of all codes. The name table is generated from the same list as the
 * constants, so a code added there gets its name here. Both tables must stay in ascending order,
 * which is checked at compile time. A code in neither table gets a fixed text, so the result is
 * never null.
 */
#include "common/mresult.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

struct CodeText {
  MRESULT code;
  const char* text;
};

// Codes whose text is a sentence for the user; every other code shows its name.
constexpr CodeText kSentences[] = {
    {MR_OKAY, "Okay"},
    {MR_UNKNOWN_ERROR, "Sorry, an unknown error has occured (probably a bad thing)"},
    {MR_USER_CANCELED, "User canceled the operation"},
    {MR_OUT_OF_MEMORY, "Sorry, ran out of memory"},
    {MR_LOGIC_ERROR, "Sorry, Logical programming error"},
    {MR_FILE_NOT_FOUND, "Sorry, the file could not be found"},
    {MR_DISK_FULL, "Sorry, the designative disk is full"},
    {MR_FILE_READ_ERROR, "Sorry, error reading the file"},
    {MR_PRINTER_NOT_FOUND, "Sorry, cannot find the selected printer"},
    {MR_NO_SCANNER, "Sorry, cannot find a scanner"},
    {MR_SCANNER_IN_USE, "Sorry, another application is using the scanner"},
    {MR_SCANNER_FAILED, "Sorry, the scanner has failed, please run the scanner test program"},
    {MR_FEEDER_JAMMED, "Sorry, the scanner feeder has jammed"},
    {MR_FEEDER_EMPTY, "Sorry, the feeder is empty"},
    {MR_LID_OPEN, "Please close the lid on the scanner and try again"},
    {MR_UNKNOWN_SCANNER_COMMAND, "Unknown scanner command"},
    {MR_SCAN_FAILED, "Sorry, scanner failed during scan."},
    {MR_SCAN_DATA_CORRUPTED, "Sorry, MS-Windows corrupted the scan data."},
    {MR_NVM_WRITE_ERROR, "Error writing to NVMemory"},
    {MR_NVM_READ_ERROR, "Error reading from NVMemory"},
    {MR_NVM_VERIFY_FAILED, "NVMemory write verification test failed"},
};

// All codes in value order, named after themselves.
constexpr CodeText kNames[] = {
#define MR_CODE(name, value) {value, #name},
#include "common/mresult_codes.def"
#undef MR_CODE
};

// The comparison is >=, so a duplicate code fails as well as one out of order.
constexpr bool SortedByCode(const CodeText* first, const CodeText* last) {
  for (const CodeText* it = first; it + 1 < last; ++it)
    if (it->code >= (it + 1)->code) return false;
  return true;
}
static_assert(SortedByCode(std::begin(kNames), std::end(kNames)));
static_assert(SortedByCode(std::begin(kSentences), std::end(kSentences)));
// Adding or removing a code in the list stops the build until this count is updated.
static_assert(std::size(kNames) == 199);

const CodeText* Find(const CodeText* first, const CodeText* last, MRESULT code) {
  const CodeText* it =
      std::lower_bound(first, last, code, [](const CodeText& e, MRESULT c) { return e.code < c; });
  // lower_bound gives the first entry not below the code, which for a gap is the next higher one:
  // 109 in kSentences lands on 300, so equality must be checked.
  return it != last && it->code == code ? it : nullptr;
}

}  // namespace

const char* MResultText(MRESULT code) {
  // Sentences go first because kNames holds these codes too and would answer with the bare name.
  if (const CodeText* s = Find(std::begin(kSentences), std::end(kSentences), code)) return s->text;
  if (const CodeText* n = Find(std::begin(kNames), std::end(kNames), code)) return n->text;
  return "Unknown MRESULT";
}

void GetMResultText(MRESULT code, char* text) { std::strcpy(text, MResultText(code)); }

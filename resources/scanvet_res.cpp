// The entries of the resource library.
#include "resources/scanvet_res.h"

#include <cstring>

#include "resources/detail/export.h"
#include "resources/dialogs.h"
#include "resources/images.h"
#include "resources/string_table.h"

// Each entry looks the id up in its table and returns -1, with the caller's outputs untouched,
// when nothing is found. Otherwise it fills the outputs whose pointers are not null, so a caller
// may ask for just the result.
SCANVET_RES_EXPORT int ScanvetResString(int id, char* text, int size) {
  const char* found = scanvet_res::StringText(id);
  if (found == nullptr) return -1;
  const auto length = static_cast<int>(std::strlen(found));
  if (text != nullptr && size > 0) {
    // With size 5, a text of 8 bytes gives copied 4 and the terminator goes to text[4].
    const int copied = length < size ? length : size - 1;
    std::memcpy(text, found, static_cast<size_t>(copied));
    text[copied] = '\0';
  }
  // Still the uncut length, so a result of size or more means the copy was cut.
  return length;
}

SCANVET_RES_EXPORT int ScanvetResDialog(int id, const ScanvetResDialogTemplate** dialog) {
  const ScanvetResDialogTemplate* found = scanvet_res::DialogLayout(id);
  if (found == nullptr) return -1;
  if (dialog != nullptr) *dialog = found;
  return 0;
}

SCANVET_RES_EXPORT int ScanvetResImage(int id, const unsigned char** png, int* size) {
  const auto found = scanvet_res::ImagePng(id);
  if (found.empty()) return -1;
  if (png != nullptr) *png = found.data();
  if (size != nullptr) *size = static_cast<int>(found.size());
  return 0;
}

// The dialog layouts of scanvet.
#pragma once

#include <span>

#include "resources/scanvet_res.h"

namespace scanvet_res {

struct DialogEntry {
  int id;
  ScanvetResDialogTemplate layout;
};

// The layout of dialog `id`, or null when there is none.
const ScanvetResDialogTemplate* DialogLayout(int id);

// Every layout, sorted by id.
std::span<const DialogEntry> Dialogs();

}  // namespace scanvet_res

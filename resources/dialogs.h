// The dialog layouts of scanvet.
#pragma once

#include "resources/scanvet_res.h"

namespace scanvet_res {

// The layout of dialog `id`, or null when there is none.
const ScanvetResDialogTemplate* DialogLayout(int id);

}  // namespace scanvet_res

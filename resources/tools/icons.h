// The dialog's icons, drawn from simple shapes.
#pragma once

#include "resources/tools/canvas.h"

namespace res_tools {

Canvas HandPointingDownIcon();  // 190, 32 x 32
Canvas CurvedArrowIcon();       // 188, 32 x 32
Canvas TickIcon();              // 181, 16 x 16
Canvas CrossIcon();             // 180, 16 x 16
Canvas ProgramIcon();           // 128, 32 x 32

}  // namespace res_tools

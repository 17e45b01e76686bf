/*
 * Ties each resource id to the function that draws it. The table is static, so the returned span
 * stays valid; new rows must keep the ids ascending.
 */
#include "resources/tools/drawings.h"

#include "resources/tools/icons.h"
#include "resources/tools/pictures.h"

namespace res_tools {

std::span<const Drawing> Drawings() {
  static const Drawing kDrawings[] = {
      {128, true, ProgramIcon},
      {180, true, CrossIcon},
      {181, true, TickIcon},
      {182, false, SmallTestImagePicture},
      {185, false, ScannerGlassPicture},
      {186, false, TestImagePicture},
      {188, true, CurvedArrowIcon},
      {190, true, HandPointingDownIcon},
  };
  return kDrawings;
}

}  // namespace res_tools

// The resource script that windres compiles into the Windows resource
// library, and the picture and icon files it names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resources/dialogs.h"
#include "resources/string_table.h"
#include "resources/tools/canvas.h"

namespace res_tools {

// A picture or icon of the script, read from ImageFileName() beside it.
struct ScriptImage {
  int id;
  bool icon;
};

std::string ImageFileName(const ScriptImage& image);

// The script in UTF-8: the string table, each layout as a DIALOGEX, each
// picture as a BITMAP and each icon as an ICON, all under their own ids.
// Throws std::runtime_error for a dialog item a script cannot hold.
std::string ResourceScript(std::span<const scanvet_res::StringEntry> strings,
                           std::span<const scanvet_res::DialogEntry> dialogs, std::span<const ScriptImage> images);

// The canvas as a 32-bit BMP file, alpha kept (a V5 header with bit masks).
std::vector<uint8_t> BmpFile(const Canvas& canvas);

// An ICO file of one image, `png` itself (ICO entries may be PNG files).
std::vector<uint8_t> IcoFile(int width, int height, std::span<const uint8_t> png);

}  // namespace res_tools

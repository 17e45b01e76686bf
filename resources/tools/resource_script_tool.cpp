// Writes the resource script of the Windows resource library, ScanvetRes.rc,
// and the picture and icon files it names into a folder: the same tables and
// drawings the library of the other systems compiles in.
//
// usage: resource_script_tool FOLDER
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/dialogs.h"
#include "resources/string_table.h"
#include "resources/tools/drawings.h"
#include "resources/tools/output_file.h"
#include "resources/tools/resource_script.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  using namespace res_tools;
  const std::string folder = argv[1];
  try {
    std::vector<ScriptImage> images;
    for (const Drawing& drawing : Drawings()) {
      const Canvas canvas = drawing.draw();
      const ScriptImage image{drawing.id, drawing.icon};
      // An icon keeps the very PNG bytes the other systems' library holds.
      WriteOutputFile(folder + "/" + ImageFileName(image),
                drawing.icon ? IcoFile(canvas.Width(), canvas.Height(), canvas.Png()) : BmpFile(canvas));
      images.push_back(image);
    }
    const std::string script = ResourceScript(scanvet_res::Strings(), scanvet_res::Dialogs(), images);
    WriteOutputFile(folder + "/ScanvetRes.rc", script);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "resource_script_tool: %s\n", e.what());
    return 1;
  }
  return 0;
}

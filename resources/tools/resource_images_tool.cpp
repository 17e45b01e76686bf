// Draws the pictures and icons of the resource library and writes them as
// PNG files into a folder (to look at) and as byte arrays into a C++ source
// that the library compiles.
//
// usage: resource_images_tool FOLDER SOURCE
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "resources/tools/canvas.h"
#include "resources/tools/drawings.h"
#include "resources/tools/output_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER SOURCE\n", argv[0]);
    return 2;
  }
  using namespace res_tools;
  try {
    std::string source =
        "// Written by resource_images_tool: the PNG bytes of the pictures and icons.\n"
        "#include \"resources/images.h\"\n\n"
        "namespace scanvet_res {\nnamespace {\n\n";
    std::string table = "struct ImageEntry {\n  int id;\n  std::span<const unsigned char> png;\n};\n\n"
                        "const ImageEntry kImages[] = {\n";
    for (const Drawing& drawing : Drawings()) {
      const Canvas canvas = drawing.draw();
      const std::vector<uint8_t> png = canvas.Png();
      const std::string name = std::to_string(drawing.id);
      WriteOutputFile(std::string(argv[1]) + "/" + name + ".png", png);
      source += "const unsigned char kPng" + name + "[] = {";
      for (size_t i = 0; i < png.size(); ++i) {
        source += (i % 20 == 0 ? "\n   " : "") + std::string(" ") + std::to_string(png[i]) + ",";
      }
      source += "\n};\n\n";
      table += "    {" + name + ", kPng" + name + "},\n";
    }
    source += table + "};\n\n}  // namespace\n\n"
              "std::span<const unsigned char> ImagePng(int id) {\n"
              "  for (const auto& image : kImages) {\n"
              "    if (image.id == id) return image.png;\n"
              "  }\n"
              "  return {};\n"
              "}\n\n}  // namespace scanvet_res\n";
    WriteOutputFile(argv[2], source);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "resource_images_tool: %s\n", e.what());
    return 1;
  }
  return 0;
}

#pragma once

#include <cstdlib>
#include <string>

#include "testsupport/temp_folder.h"

// An ISO 9660 image with the given volume label, made by xorriso from a
// folder with one file; returns the image's path.
inline std::string MakeDiscImage(const TempFolder& folder, const std::string& name, const std::string& label) {
  const std::string content = folder / (name + ".content");
  folder.Write(name + ".content/README.TXT", "ZQ scanning software\n");
  const std::string image = folder / name;
  const std::string command = "xorriso -as mkisofs -quiet -V '" + label + "' -o '" + image + "' '" + content +
                              "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "";
  return image;
}

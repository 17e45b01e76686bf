// Build step: writes the shipped target description from the layout table.
//   target_layout_tool OUTPUT
#include <fstream>
#include <iostream>

#include "devices/target/target_description.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: target_layout_tool OUTPUT\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  target::WriteTargetDescription(out);
  out.close();
  if (!out) {
    std::cerr << "target_layout_tool: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}

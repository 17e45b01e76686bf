#pragma once

#include <string>

// The display text of a model number as the scanner reports it: 0 is the
// unrecognised model, 1 to 14 the products; any other number gives "".
std::string ModelDisplayText(int model);

// A display text split at its ", ": the identifier ("ZQ313") and the
// product's name. Without a comma the identifier is empty and the name is
// the whole text.
struct ModelNames {
  std::string identifier;
  std::string name;
};
ModelNames SplitModelText(int model);

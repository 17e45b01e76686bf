#pragma once

#include <string>

// The display text of a model number as the scanner reports it: 0 is the
// unrecognised model, 1 to 14 the products; any other number gives "".
std::string ModelDisplayText(int model);

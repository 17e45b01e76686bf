// Compiled for the 32-bit target only: the header's static_asserts pin the
// layout of the parameter blocks there too.
#include "imaging/analysis/image_analysis.h"

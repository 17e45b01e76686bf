// Compiled with -m32 only: the headers' static_asserts check every offset.
#include "common/error_info.h"

static_assert(sizeof(void*) == 4, "this check must be compiled for the 32-bit target");

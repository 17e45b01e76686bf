#pragma once

// The library's entries are the only names it shows; the build hides the rest.
#define SCANVET_RES_EXPORT extern "C" __attribute__((visibility("default")))

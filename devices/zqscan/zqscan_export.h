#pragma once

// The access library hands out exactly its five C entries; everything else
// is built hidden.
#define ZQSCAN_EXPORT extern "C" __attribute__((visibility("default")))

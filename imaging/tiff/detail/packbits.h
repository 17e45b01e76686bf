#pragma once

#include <memory>

#include "imaging/tiff/codec.h"

// PackBits: each line on its own, runs of 2 to 128 equal bytes as (1 - n, byte),
// other bytes in literal groups of up to 128 as (n - 1, bytes).
std::unique_ptr<Codec> MakePackBitsCodec();

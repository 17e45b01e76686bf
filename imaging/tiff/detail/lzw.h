#pragma once

#include <memory>

#include "imaging/tiff/codec.h"

// LZW as TIFF uses it: codes most significant bit first, 9 to 12 bits with
// the early width change, ClearCode 256, EndOfInformation 257. Each strip
// starts with a ClearCode and ends with EndOfInformation.
std::unique_ptr<Codec> MakeLzwCodec();

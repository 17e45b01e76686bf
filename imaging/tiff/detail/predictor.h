#pragma once

#include <memory>

#include "imaging/tiff/codec.h"

// Horizontal differencing around another codec: each sample is stored as the
// difference to the same sample of the pixel before it. 8-bit samples only.
std::unique_ptr<Codec> MakeHorizontalPredictor(std::unique_ptr<Codec> inner, int samplesPerPixel,
                                               size_t rowBytes);

/*
 * Answers every id with an empty span, meaning no picture.
 */
#include "resources/images.h"

namespace scanvet_res {

std::span<const unsigned char> ImagePng(int) { return {}; }

}  // namespace scanvet_res

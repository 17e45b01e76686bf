// The pictures and icons of scanvet as PNG files, drawn at build time.
#pragma once

#include <span>

namespace scanvet_res {

// The PNG bytes of picture or icon `id`, empty when there is none.
std::span<const unsigned char> ImagePng(int id);

}  // namespace scanvet_res

#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/library.h"

// Resources compiled into a Windows library (the resource library is one),
// read in place: the bytes stay valid while the library is loaded.
namespace platform {

enum class ResourceKind { kDialog, kBitmap, kIconGroup, kIcon };

// String `id` of the library's string table in UTF-8; nothing when it has none.
std::optional<std::string> LibraryString(LibraryHandle library, int id);

// The bytes of resource `id` of that kind; nothing when the library has none.
std::optional<std::span<const unsigned char>> LibraryResource(LibraryHandle library, ResourceKind kind, int id);

// Whether the library holds any resource at all.
bool LibraryHasResources(LibraryHandle library);

}  // namespace platform

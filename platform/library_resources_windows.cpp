#include "platform/library_resources.h"

#include <windows.h>

#include "platform/detail/wide_text.h"

namespace platform {
namespace {

HMODULE Module(LibraryHandle library) { return static_cast<HMODULE>(library); }

}  // namespace

std::optional<std::string> LibraryString(LibraryHandle library, int id) {
  // With no buffer, LoadStringW points at the text inside the library; the
  // table's texts are not NUL-terminated, so the length counts.
  const wchar_t* text = nullptr;
  const int length = LoadStringW(Module(library), static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return std::nullopt;
  return Narrow(std::wstring_view(text, static_cast<size_t>(length)));
}

std::optional<std::span<const unsigned char>> LibraryResource(LibraryHandle library, ResourceKind kind, int id) {
  LPCWSTR type = nullptr;
  switch (kind) {
    case ResourceKind::kDialog: type = MAKEINTRESOURCEW(5); break;     // RT_DIALOG
    case ResourceKind::kBitmap: type = MAKEINTRESOURCEW(2); break;     // RT_BITMAP
    case ResourceKind::kIconGroup: type = MAKEINTRESOURCEW(14); break; // RT_GROUP_ICON
    case ResourceKind::kIcon: type = MAKEINTRESOURCEW(3); break;       // RT_ICON
  }
  if (id <= 0 || id > 0xffff) return std::nullopt;
  HRSRC found = FindResourceW(Module(library), MAKEINTRESOURCEW(id), type);
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(Module(library), found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  return std::span<const unsigned char>(static_cast<const unsigned char*>(bytes),
                                        SizeofResource(Module(library), found));
}

namespace {

// A named function, not a lambda: on 32-bit Windows callbacks are __stdcall.
BOOL CALLBACK NoteResourceType(HMODULE, LPWSTR, LONG_PTR found) {
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;  // one is enough
}

}  // namespace

bool LibraryHasResources(LibraryHandle library) {
  bool any = false;
  EnumResourceTypesW(Module(library), NoteResourceType, reinterpret_cast<LONG_PTR>(&any));
  return any;
}

}  // namespace platform

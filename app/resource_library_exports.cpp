// The resource library read through its entries ScanvetResString,
// ScanvetResDialog and ScanvetResImage.
#include "app/resource_library.h"

// The addresses lie inside the loaded library, so they hold only until m_library is freed.
struct ResourceLibrary::Reader {
  decltype(&ScanvetResString) string;
  decltype(&ScanvetResDialog) dialog;
  decltype(&ScanvetResImage) image;
};

ResourceLibrary::ResourceLibrary() = default;
ResourceLibrary::~ResourceLibrary() { platform::FreeDynamicLibrary(m_library); }

// Takes all three entries or none: m_reader is set only once each address was found, so the
// lookups need test m_reader alone before they call through it.
bool ResourceLibrary::AttachReader() {
  const Reader reader{
      reinterpret_cast<decltype(Reader::string)>(platform::FindSymbol(m_library, "ScanvetResString")),
      reinterpret_cast<decltype(Reader::dialog)>(platform::FindSymbol(m_library, "ScanvetResDialog")),
      reinterpret_cast<decltype(Reader::image)>(platform::FindSymbol(m_library, "ScanvetResImage"))};
  if (!reader.string || !reader.dialog || !reader.image) return false;
  m_reader = std::make_unique<Reader>(reader);
  return true;
}

std::optional<std::string> ResourceLibrary::String(int id) const {
  if (!m_reader) return std::nullopt;
  // Without a buffer the call gives the length alone; below zero, the id is lacking.
  const int length = m_reader->string(id, nullptr, 0);
  if (length < 0) return std::nullopt;
  // One byte more than the length leaves room for the ending NUL: a length of 5 gives a buffer of
  // 6, cut back to 5 below.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  m_reader->string(id, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

const ScanvetResDialogTemplate* ResourceLibrary::Dialog(int id) const {
  const ScanvetResDialogTemplate* dialog = nullptr;
  if (!m_reader || m_reader->dialog(id, &dialog) != 0) return nullptr;
  return dialog;
}

std::optional<std::span<const unsigned char>> ResourceLibrary::Image(int id) const {
  const unsigned char* png = nullptr;
  int size = 0;
  if (!m_reader || m_reader->image(id, &png, &size) != 0 || !png || size <= 0) return std::nullopt;
  return std::span<const unsigned char>(png, static_cast<size_t>(size));
}

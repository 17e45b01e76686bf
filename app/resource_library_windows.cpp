// The resource library read as the system's resources: its string table,
// dialog templates, bitmaps and icons, turned into the same layouts and PNG
// files the other systems' library serves.
#include <map>

#include "app/resource_library.h"
#include "imaging/png_writer.h"
#include "platform/library_resources.h"
#include "resources/resource_formats.h"

// Each layout and picture is read once, on first use; null and empty stand
// for ones the library lacks or holds damaged.
struct ResourceLibrary::Reader {
  std::map<int, std::unique_ptr<DialogLayoutCopy>> dialogs;
  std::map<int, std::vector<uint8_t>> images;
};

namespace {

// A picture from its bitmap, an icon from the largest image of its group
// (a PNG file as it is); empty when there is neither.
std::vector<uint8_t> ReadImage(platform::LibraryHandle library, int id) {
  using platform::ResourceKind;
  if (const auto dib = platform::LibraryResource(library, ResourceKind::kBitmap, id)) {
    std::string error;
    const auto pixels = ReadDib(*dib, error);
    std::vector<uint8_t> png;
    if (pixels) {
      EncodePng({pixels->rgba.data(), pixels->width, pixels->height, size_t(pixels->width) * 4, PngSamples::kRgba},
                png);
    }
    return png;
  }
  const auto group = platform::LibraryResource(library, ResourceKind::kIconGroup, id);
  const auto imageId = group ? IconGroupImageId(*group) : std::nullopt;
  const auto image = imageId ? platform::LibraryResource(library, ResourceKind::kIcon, *imageId) : std::nullopt;
  if (!image || !IsPng(*image)) return {};
  return std::vector<uint8_t>(image->begin(), image->end());
}

}  // namespace

ResourceLibrary::ResourceLibrary() = default;
ResourceLibrary::~ResourceLibrary() { platform::FreeDynamicLibrary(m_library); }

bool ResourceLibrary::AttachReader() {
  if (!platform::LibraryHasResources(m_library)) return false;
  m_reader = std::make_unique<Reader>();
  return true;
}

std::optional<std::string> ResourceLibrary::String(int id) const {
  if (!m_reader) return std::nullopt;
  return platform::LibraryString(m_library, id);
}

const ScanvetResDialogTemplate* ResourceLibrary::Dialog(int id) const {
  if (!m_reader) return nullptr;
  auto [entry, added] = m_reader->dialogs.try_emplace(id);
  if (added) {
    if (const auto bytes = platform::LibraryResource(m_library, platform::ResourceKind::kDialog, id)) {
      std::string error;
      entry->second = ReadDialogTemplate(*bytes, error);
    }
  }
  return entry->second ? &entry->second->layout : nullptr;
}

std::optional<std::span<const unsigned char>> ResourceLibrary::Image(int id) const {
  if (!m_reader) return std::nullopt;
  auto [entry, added] = m_reader->images.try_emplace(id);
  if (added) entry->second = ReadImage(m_library, id);
  if (entry->second.empty()) return std::nullopt;
  return std::span<const unsigned char>(entry->second);
}

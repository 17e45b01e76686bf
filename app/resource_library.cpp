#include "app/resource_library.h"

#include <cstdio>

#include "app/resource_ids.h"
#include "resources/string_table.h"

namespace {

// An entry the library must have; the system calls this a missing procedure.
constexpr unsigned kEntryNotFound = 127;

constexpr int kNeededStrings[] = {
    res::kAboutMenuItem,       res::kLocateTestImage,    res::kTestImageLooksLike, res::kPlaceTestImage,
    res::kContinue,            res::kStart,              res::kStraightenTarget,   res::kTestImageNotFound,
    res::kTestsFailed,         res::kAllPassed,          res::kMtfFailed,          res::kMtfPassed,
    res::kColorFailed,         res::kColorPassed,        res::kTestImageFound,     res::kCorrectPosition,
    res::kScanning,            res::kScanningPassed,     res::kLookingForTestImage, res::kPerformingMtf,
    res::kPerformingColor,     res::kProgramTitle,       res::kDone,
};
constexpr int kNeededDialogs[] = {res::kAboutDialog, res::kMainDialog, res::kWrongModelDialog};
constexpr int kNeededImages[] = {res::kTestImagePicture, res::kScannerGlassPicture, res::kSmallTestImagePicture,
                                 res::kHandDownIcon,     res::kArrowRightIcon,      res::kTickIcon,
                                 res::kCrossIcon,        res::kProgramIcon};

}  // namespace

ResourceLibrary::~ResourceLibrary() { platform::FreeDynamicLibrary(m_library); }

bool ResourceLibrary::Load(const std::string& name) {
  m_library = platform::LoadDynamicLibrary(name);
  if (!m_library) {
    m_errorCode = platform::LastLibraryErrorCode();
    return false;
  }
  m_string = reinterpret_cast<decltype(m_string)>(platform::FindSymbol(m_library, "ScanvetResString"));
  m_dialog = reinterpret_cast<decltype(m_dialog)>(platform::FindSymbol(m_library, "ScanvetResDialog"));
  m_image = reinterpret_cast<decltype(m_image)>(platform::FindSymbol(m_library, "ScanvetResImage"));
  if (!m_string || !m_dialog || !m_image) {
    m_errorCode = kEntryNotFound;
    platform::FreeDynamicLibrary(m_library);
    m_library = nullptr;
    m_string = nullptr;
    m_dialog = nullptr;
    m_image = nullptr;
    return false;
  }
  return true;
}

std::optional<std::string> ResourceLibrary::String(int id) const {
  if (!m_string) return std::nullopt;
  const int length = m_string(id, nullptr, 0);
  if (length < 0) return std::nullopt;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  m_string(id, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

const ScanvetResDialogTemplate* ResourceLibrary::Dialog(int id) const {
  const ScanvetResDialogTemplate* dialog = nullptr;
  if (!m_dialog || m_dialog(id, &dialog) != 0) return nullptr;
  return dialog;
}

std::optional<std::span<const unsigned char>> ResourceLibrary::Image(int id) const {
  const unsigned char* png = nullptr;
  int size = 0;
  if (!m_image || m_image(id, &png, &size) != 0 || !png || size <= 0) return std::nullopt;
  return std::span<const unsigned char>(png, static_cast<size_t>(size));
}

std::vector<std::string> ResourceLibrary::MissingResources() const {
  std::vector<std::string> missing;
  for (int id : kNeededStrings)
    if (!String(id)) missing.push_back("string " + std::to_string(id));
  for (int id : kNeededDialogs)
    if (!Dialog(id)) missing.push_back("dialog " + std::to_string(id));
  for (int id : kNeededImages)
    if (!Image(id)) missing.push_back("picture " + std::to_string(id));
  return missing;
}

std::string LibraryMissingMessage(unsigned code) {
  char number[16];
  std::snprintf(number, sizeof number, "(%x)", code);
  // The program's own copy of the table, as the library is not there.
  return std::string(scanvet_res::StringText(res::kLibraryMissing)) + number;
}

std::string LibraryDamagedMessage(const std::vector<std::string>& missing) {
  std::string text = scanvet_res::StringText(res::kLibraryMissing);
  text += "\n(missing:";
  for (const std::string& item : missing) text += " " + item + (&item == &missing.back() ? "" : ",");
  return text + ")";
}

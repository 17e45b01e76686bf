/*
 * Opens the resource library, checks that it holds what the program needs, and words the messages
 * for when it does not. Load comes first, since the check looks up each needed id in the loaded
 * library. The two message functions need no library at all, so they also work after a failed
 * load.
 */
#include "app/resource_library.h"

#include <cstdio>

#include "app/resource_ids.h"
#include "resources/string_table.h"

namespace {

// A resource that the program starts to use has to be added to these lists, or its absence goes
// unnoticed at start-up. The library-missing text is left out because it comes from the built-in
// table.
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

bool ResourceLibrary::Load(const std::string& name) {
  m_library = platform::LoadDynamicLibrary(name);
  if (!m_library) {
    // Read straight after the failure, before another library call can change it.
    m_errorCode = platform::LastLibraryErrorCode();
    return false;
  }
  // The file did load but offers no usable reader; it is released again, so a failed Load leaves
  // no handle behind.
  if (!AttachReader()) {
    m_errorCode = kNotResourceLibrary;
    platform::FreeDynamicLibrary(m_library);
    m_library = nullptr;
    return false;
  }
  return true;
}

std::vector<std::string> ResourceLibrary::MissingResources() const {
  // Collects all gaps instead of stopping at the first, so one message can name them all; an empty
  // list means nothing is missing.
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
  // Room enough: a 32-bit code has at most 8 hex digits, which makes 11 characters with the
  // brackets and the end mark.
  char number[16];
  // The code is shown in hexadecimal: 126 becomes "(7e)".
  std::snprintf(number, sizeof number, "(%x)", code);
  // The program's own copy of the table, as the library is not there.
  return std::string(scanvet_res::StringText(res::kLibraryMissing)) + number;
}

std::string LibraryDamagedMessage(const std::vector<std::string>& missing) {
  std::string text = scanvet_res::StringText(res::kLibraryMissing);
  text += "\n(missing:";
  // Comparing addresses finds the last item even when two texts are equal. "string 100" and
  // "picture 128" give "(missing: string 100, picture 128)".
  for (const std::string& item : missing) text += " " + item + (&item == &missing.back() ? "" : ",");
  return text + ")";
}

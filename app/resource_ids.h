/*
 * Gives names to the numbers by which the program asks its resource library for texts, dialogs and
 * images. The numbers must match the library's own, so changing one here alone makes the lookup
 * miss or fetch something else. Texts, dialogs and images are looked up separately, so a number
 * may occur once in each group.
 */
#pragma once

// Ids of the texts, dialogs, pictures and icons that scanvet takes from its
// resource library.
namespace res {

// Texts.
inline constexpr int kAboutMenuItem = 100;
inline constexpr int kLocateTestImage = 101;
inline constexpr int kTestImageLooksLike = 102;
inline constexpr int kPlaceTestImage = 103;
inline constexpr int kContinue = 104;
inline constexpr int kStart = 105;
inline constexpr int kStraightenTarget = 107;
inline constexpr int kTestImageNotFound = 108;
inline constexpr int kTestsFailed = 109;
inline constexpr int kAllPassed = 110;
inline constexpr int kMtfFailed = 111;
inline constexpr int kMtfPassed = 112;
inline constexpr int kColorFailed = 113;
inline constexpr int kColorPassed = 114;
inline constexpr int kTestImageFound = 115;
inline constexpr int kCorrectPosition = 116;
inline constexpr int kScanning = 117;
inline constexpr int kScanningPassed = 118;
inline constexpr int kLookingForTestImage = 119;
inline constexpr int kPerformingMtf = 120;
inline constexpr int kPerformingColor = 121;
inline constexpr int kProgramTitle = 122;
inline constexpr int kDone = 123;
// Read from the table built into the program, because it is shown when the library itself cannot
// be used.
inline constexpr int kLibraryMissing = 125;

// Dialogs.
inline constexpr int kAboutDialog = 100;
// Dialog numbers are apart from text numbers: 100 is both a text and a dialog.
inline constexpr int kMainDialog = 179;
inline constexpr int kWrongModelDialog = 191;

// Pictures.
inline constexpr int kTestImagePicture = 186;
inline constexpr int kScannerGlassPicture = 185;
inline constexpr int kSmallTestImagePicture = 182;

// Icons.
inline constexpr int kHandDownIcon = 190;
// Icons are fetched through the same lookup as pictures, so the two groups must not share a
// number.
inline constexpr int kArrowRightIcon = 188;
inline constexpr int kTickIcon = 181;
inline constexpr int kCrossIcon = 180;
inline constexpr int kProgramIcon = 128;

}  // namespace res

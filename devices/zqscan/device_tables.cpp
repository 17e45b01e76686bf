/*
 * Holds the fixed facts of the command language and answers lookups in them. A set command is
 * matched by its group and letter, an inquiry by its number. A found setting is handed on as its
 * row index, which Device uses with Settings() and its setting store. The lookups do not consider
 * the model: ModelHas answers that separately from a row's feature.
 */
#include "devices/zqscan/device_tables.h"

#include <algorithm>
#include <array>

namespace zqscan {
namespace {

constexpr Feature A = Feature::All;
constexpr Feature NG = Feature::NotGreyLine;
constexpr Feature FL = Feature::FullLine;
constexpr Feature TV = Feature::TwoView;
constexpr bool View = true;
constexpr bool Shared = false;

// name, number, group, letter, minimum, maximum, initial, feature, per view, device parameter
constexpr SettingSpec kSettingTable[] = {
    {"option 10902", 10902, 's', 'U', 0, 255, 0, A, Shared, false},
    {"x resolution", kXResolution, 'a', 'R', 12, 1200, 300, A, View, false},
    {"y resolution", kYResolution, 'a', 'S', 12, 1200, 300, A, View, false},
    {"x scaling", 10310, 'a', 'E', 10, 400, 100, A, View, false},
    {"y scaling", 10311, 'a', 'F', 10, 400, 100, A, View, false},
    {"x dither offset", 10329, 'a', 'X', 0, 15, 0, A, View, false},
    {"y dither offset", 10330, 'a', 'Y', 0, 15, 0, A, View, false},
    {"x pattern size", 10321, 'a', 'P', 1, 16, 8, A, View, false},
    {"y pattern size", 10322, 'a', 'Q', 1, 16, 8, A, View, false},
    {"x position", kXPosition, 'f', 'X', 0, kBedWidth - 1, 0, A, View, false},
    {"y position", kYPosition, 'f', 'Y', 0, kBedLength - 1, 0, A, View, false},
    {"x extent", kXExtent, 'f', 'P', 1, kBedWidth, kBedWidth, A, View, false},
    {"y extent", kYExtent, 'f', 'Q', 1, kBedLength, kBedLength, A, View, false},
    {"brightness", 10317, 'a', 'L', -127, 127, 0, A, View, false},
    {"contrast", 10316, 'a', 'K', -127, 127, 0, NG, View, false},
    {"negative", kNegative, 'a', 'I', 0, 1, 0, A, View, false},
    {"mirror", kMirror, 'a', 'M', 0, 1, 0, NG, View, false},
    {"halftone pattern", 10307, 'a', 'B', 0, 4, 0, A, View, false},
    {"data type", kDataType, 'a', 'T', 0, 5, 5, A, View, false},
    {"data width", kDataWidth, 'a', 'G', 1, 30, 24, NG, View, false},
    {"filter", 10315, 'a', 'J', 0, 2, 0, A, View, false},
    {"tone map", 10956, 'u', 'K', 0, 2, 0, NG, View, false},
    {"download type", kDownloadType, 'a', 'D', 0, kDownloadTypes - 1, 0, A, Shared, false},
    {"download length", kDownloadLength, 'a', 'W', 0, 1024, 0, A, Shared, false},
    {"element position", 10471, 'f', 'F', 0, kBedLength, 0, A, Shared, false},
    {"lamp", 10477, 'f', 'L', 0, 1, 1, A, Shared, false},
    {"device specific test", 10485, 'f', 'T', 0, 15, 0, A, Shared, false},
    {"calibration mode", 10951, 'u', 'F', 0, 3, 3, FL, View, false},
    {"exposure mode", 10955, 'u', 'J', 0, 1, 0, FL, View, false},
    {"colour matrix", 10965, 'u', 'T', 0, 7, 0, FL, View, false},
    {"option 10966", 10966, 'u', 'U', 0, 1, 0, FL, View, false},
    {"option 10969", 10969, 'u', 'X', 0, 1, 0, FL, View, false},
    {"option 10946", 10946, 'u', 'A', 0, 255, 0, FL, Shared, false},
    {"option 10948", 10948, 'u', 'C', 0, 255, 0, FL, Shared, false},
    {"option 10953", 10953, 'u', 'H', 0, 255, 0, FL, Shared, false},
    {"light warmup", 10957, 'u', 'L', 0, 600, 30, A, Shared, false},
    {"option 10947", 10947, 'u', 'B', 0, 255, 0, FL, Shared, false},
    {"option 10952", 10952, 'u', 'G', 0, 255, 0, FL, Shared, false},
    {"speed", 10950, 'u', 'E', 0, 3, 0, A, Shared, false},
    {"compression", kCompression, 'a', 'C', 0, 1, 0, A, View, false},
    {"option 10327", 10327, 'a', 'V', 0, 255, 0, A, View, false},
    {"option 10331", 10331, 'a', 'Z', 0, 255, 0, A, View, false},
    {"number of views", kNumViews, 'f', 'A', 1, 2, 2, TV, Shared, false},
    {"view type", kViewType, 'f', 'B', 0, 1, 0, TV, Shared, false},
    {"button mode", 1045, 'f', 'C', 0, 1, 0, A, Shared, true},
    {"option 10469", 10469, 'f', 'D', 0, 255, 0, A, Shared, false},
    {"option 10470", 10470, 'f', 'E', 0, 255, 0, A, Shared, false},
    {"output level", 10320, 'a', 'O', 0, 255, 0, A, View, false},
    {"option 10476", 10476, 'f', 'K', 0, 255, 0, A, Shared, false},
    {"option 10954", 10954, 'u', 'I', 0, 255, 0, FL, Shared, false},
    {"max lines per buffer", 10967, 'u', 'V', 1, 8192, 8192, A, Shared, false},
    {"option 10313", 10313, 'a', 'H', 0, 255, 0, A, View, false},
    {"option 10971", 10971, 'u', 'Z', 0, 255, 0, FL, Shared, false},
    {"option 10472", 10472, 'f', 'G', 0, 255, 0, A, Shared, false},
};

// Device::HandleSet looks here before the settings, so a pair added to both tables would never
// reach its setting. No pair is in both now.
struct ActionSpec {
  char group;
  char letter;
  Action action;
};

constexpr ActionSpec kActions[] = {
    {'o', 'E', Action::ClearErrors},      {'f', 'S', Action::StartScan},
    {'u', 'R', Action::Accept},           {'a', 'A', Action::Accept},
    {'u', 'S', Action::Accept},           {'u', 'Y', Action::Accept},
    {'u', 'D', Action::Accept},           {'u', 'M', Action::Accept},
    {'u', 'N', Action::Accept},           {'u', 'O', Action::Accept},
    {'u', 'P', Action::Accept},           {'u', 'Q', Action::Accept},
    {'f', 'J', Action::Accept},
};

using P = ParamSource;
// The third cell counts only for Fixed rows; the others fill it with 0 and take their value from
// the device's state. 1045 has no row because the button mode setting answers it. The bed of 2550
// by 4200 units is 8.5 by 14 inches at 300 units per inch.
constexpr DeviceParamSpec kDeviceParams[] = {
    {7, P::Fixed, 0},        {8, P::Fixed, 0},        {24, P::Fixed, 0},
    {25, P::Fixed, 0},       {26, P::Fixed, 0},       {27, P::Fixed, 0},
    {28, P::Fixed, 0},       {30, P::Fixed, 0},       {256, P::Fixed, 16},  // 256: stack capacity
    {257, P::ErrorCount, 0}, {259, P::NewestError, 0}, {261, P::OldestError, 0},
    {1024, P::PixelsPerLine, 0}, {1025, P::BytesPerLine, 0}, {1026, P::Lines, 0},
    {1027, P::BitsPerPixel, 0},  {1028, P::Fixed, kBedWidth}, {1029, P::Fixed, kBedLength},
    {1030, P::Fixed, 0},     {1031, P::Fixed, 0},     {1032, P::Fixed, 0},
    {1034, P::Fixed, 0},     {1035, P::Fixed, 0},     {1036, P::Fixed, 0},
    {1037, P::Fixed, 0},     {1038, P::Fixed, 0},     {1039, P::Fixed, 0},
    {1040, P::Fixed, 0},     {1041, P::Fixed, 0},     {1043, P::Fixed, 0},
    {1044, P::Fixed, 0}, {1046, P::Fixed, 0},   {1047, P::Fixed, 0},
    {1049, P::Fixed, 0},     {1050, P::Fixed, 0},     {1052, P::Fixed, 0},
};

// Device parameters answered with a block of bytes rather than a number:
// the identification string, the model probes and a few text fields.
constexpr int kBlockParams[] = {3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21, 29};

// Indexed by download type: type 2 is 9 bytes, type 6 is 1024, the most the download length
// setting takes. A new type needs its size here and a larger kDownloadTypes, since the array would
// silently fill a missing size with 0.
constexpr std::array<int, kDownloadTypes> kDownloadSizes = {
    64, 256, 9, 192, 3, 256, 1024, 192, 6, 18, 774, 258, 6};

}  // namespace

// An index is a row's place in the table, so it changes when a row is inserted above it.
std::span<const SettingSpec> Settings() { return kSettingTable; }

// Both characters count: 'a' 'E' is x scaling, 'f' 'E' option 10470 and 'u' 'E' speed. The first
// match wins, so a repeated pair would hide the later row. Index 0 is a valid result, for 's' 'U'.
int FindSettingBySet(char group, char letter) {
  auto it = std::find_if(std::begin(kSettingTable), std::end(kSettingTable),
                         [&](const SettingSpec& s) { return s.group == group && s.letter == letter; });
  return it == std::end(kSettingTable) ? -1 : static_cast<int>(it - std::begin(kSettingTable));
}

// 10323 gives index 1. Device::HandleDownload uses the results for kDownloadType and
// kDownloadLength without a test for -1, so those two rows must stay in the table.
int FindSettingByNumber(int number) {
  auto it = std::find_if(std::begin(kSettingTable), std::end(kSettingTable),
                         [&](const SettingSpec& s) { return s.number == number; });
  return it == std::end(kSettingTable) ? -1 : static_cast<int>(it - std::begin(kSettingTable));
}

// nullopt sends HandleSet on to the settings; an Accept row still returns an action, so the device
// takes it without an error.
std::optional<Action> FindAction(char group, char letter) {
  for (const ActionSpec& a : kActions) {
    if (a.group == group && a.letter == letter) return a.action;
  }
  return std::nullopt;
}

// Points into the static table. Null makes DeviceParamValue go on to the settings flagged
// answersDevice.
const DeviceParamSpec* FindDeviceParam(int number) {
  for (const DeviceParamSpec& p : kDeviceParams) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

// No block number has a row in kDeviceParams; keep it so, as the device tests for a block first
// and would pass over the row.
bool IsBlockParam(int number) {
  return std::find(std::begin(kBlockParams), std::end(kBlockParams), number) != std::end(kBlockParams);
}

// The range is tested before the cast to an index. Types 0 to 12 have a size; 13 gives -1.
int DownloadSize(int type) {
  return type >= 0 && type < kDownloadTypes ? kDownloadSizes[static_cast<std::size_t>(type)] : -1;
}

bool ModelHas(int model, Feature feature) {
  bool greyLine = model == 1;
  // Models not named here count as full line, model 0 included. Model 14 has all features but
  // TwoView, 4 has All and NotGreyLine, and 10 has all four.
  bool firstColourLine = model == 2 || model == 4 || model == 7 || model == 8;
  switch (feature) {
    case Feature::All: return true;
    case Feature::NotGreyLine: return !greyLine;
    case Feature::FullLine: return !greyLine && !firstColourLine;
    case Feature::TwoView: return model == 10;
  }
  // Reached only by a value without a case above; a new Feature needs its own case, or no model
  // has it.
  return false;
}

}  // namespace zqscan

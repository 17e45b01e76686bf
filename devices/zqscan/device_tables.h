#pragma once

#include <cstdint>
#include <optional>
#include <span>

// The device's own view of its command language: which set commands and
// inquiry numbers it knows, their ranges, and which models have them.
namespace zqscan {

// Which models have a setting. The model groups follow the maker's product
// lines: model 1 is the grey-only line, 2/4/7/8 the first colour line.
enum class Feature : uint8_t {
  All,
  NotGreyLine,  // every model but 1
  FullLine,     // neither model 1 nor 2, 4, 7, 8
  TwoView,      // model 10 only
};

struct SettingSpec {
  const char* name;
  int number;   // inquiry number: ESC *s<number>R/L/H
  char group;   // set command: ESC *<group><value><letter>
  char letter;
  int16_t minimum;
  int16_t maximum;
  int16_t initial;
  Feature feature;
  bool perView;         // the two-view model keeps one value per view
  bool answersDevice;   // inquired as a device parameter (ESC *s<number>E)
};

// Set commands that act instead of storing a value.
enum class Action : uint8_t {
  ClearErrors,
  StartScan,
  Accept,  // taken without any effect the host can see (recalibrate, buttons...)
};

// Where the value of a numeric device parameter comes from.
enum class ParamSource : uint8_t {
  Fixed,
  ErrorCount,
  NewestError,
  OldestError,
  PixelsPerLine,
  BytesPerLine,
  Lines,
  BitsPerPixel,
};

struct DeviceParamSpec {
  int number;  // ESC *s<number>E
  ParamSource source;
  int32_t value;  // Fixed only
};

// Device errors the emulator pushes itself; faults of a profile add others.
inline constexpr int kErrorSyntax = 0;        // bytes that are no command
inline constexpr int kErrorUnknown = 1;       // command this model lacks
inline constexpr int kErrorRange = 2;         // value outside the setting's range
inline constexpr int kErrorDataLength = 3;    // download length not the type's size

std::span<const SettingSpec> Settings();

// Inquiry numbers the device itself relies on.
inline constexpr int kXResolution = 10323;
inline constexpr int kYResolution = 10324;
inline constexpr int kXPosition = 10489;
inline constexpr int kYPosition = 10490;
inline constexpr int kXExtent = 10481;
inline constexpr int kYExtent = 10482;
inline constexpr int kDataType = 10325;
inline constexpr int kDataWidth = 10312;
inline constexpr int kCompression = 10308;
inline constexpr int kDownloadType = 10309;
inline constexpr int kDownloadLength = 10328;
inline constexpr int kNumViews = 10466;
inline constexpr int kViewType = 10462;
inline constexpr int kNegative = 10314;
inline constexpr int kMirror = 10318;

// The bed, in 1/300 inch.
inline constexpr int kBedWidth = 2550;
inline constexpr int kBedLength = 4200;

// Index into Settings(), or -1.
int FindSettingBySet(char group, char letter);
int FindSettingByNumber(int number);
std::optional<Action> FindAction(char group, char letter);
const DeviceParamSpec* FindDeviceParam(int number);
bool IsBlockParam(int number);

// Bytes a download of each type carries, -1 for an unknown type.
int DownloadSize(int type);
inline constexpr int kDownloadTypes = 13;

bool ModelHas(int model, Feature feature);

}  // namespace zqscan

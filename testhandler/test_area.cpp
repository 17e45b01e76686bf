#include "testhandler/test_area.h"

#include "common/param_file.h"
#include "imaging/bitmap.h"
#include "testhandler/area_rules.h"

namespace {

// Runs one lookup and judges it by the code it leaves: present when 0. A
// missing key is no failure and is forgotten whole: its file and key too, so
// that a test that later stops on its own code is not reported as stopping
// on an optional key. Any other failure stays in the record, and every later
// setting then reads as absent without a lookup, so that a later missing key
// cannot wipe it out.
template <typename Lookup>
bool ReadSetting(ErrorInfo& errors, Lookup lookup) {
  if (errors.code != MR_OKAY && errors.code != MR_PARM_NOT_FOUND) return false;
  const ErrorInfo before = errors;
  lookup();
  if (errors.code == MR_OKAY) return true;
  if (errors.code == MR_PARM_NOT_FOUND) {
    errors.code = MR_OKAY;
    CopyText(errors.file, before.file);
    CopyText(errors.key, before.key);
  }
  return false;
}

// BITDEPTH_ code of a bit count, 0 for counts without one.
int32_t DepthCodeOfBits(int32_t bits) {
  switch (bits) {
    case 1: return BITDEPTH_1;
    case 4: return BITDEPTH_4;
    case 8: return BITDEPTH_8;
    case 16: return BITDEPTH_16;
    default: return 0;
  }
}

}  // namespace

std::string TestAreaSection(int index) { return "[TEST_AREA_" + std::to_string(index + 1) + "]"; }

MRESULT ReadTestArea(const char* configFile, int index, TestAreaSpec& spec, ErrorInfo& errors) {
  spec = TestAreaSpec();
  ParamFile file(configFile, &errors);
  const std::string header = TestAreaSection(index);
  const char* section = header.c_str();
  MRESULT result = MR_OKAY;
  const char* refusedKey = nullptr;
  auto refuse = [&](MRESULT code, const char* key) {
    result = code;
    refusedKey = key;
  };

  // Nothing is judged here: a missing element leaves its 701 for the area to
  // read as "no area", a file that did not open its 104 for every setting.
  file.GetString(section, "element", spec.element, sizeof spec.element);

  float xywh[4] = {};
  if (ReadSetting(errors, [&] { file.GetFloatList(section, "area", 4, xywh); })) {
    spec.hasArea = true;
    if (!FitsBedLimits(xywh)) refuse(MR_PARAM_OUT_OF_RANGE, "area");
    spec.area.Set(xywh[0], xywh[1], xywh[0] + xywh[2], xywh[1] + xywh[3]);
  }

  int32_t resolution[2] = {};
  if (ReadSetting(errors, [&] { file.GetLongList(section, "resolution", 2, resolution); })) {
    spec.hasResolution = true;
    spec.xResolution = static_cast<int16_t>(resolution[0]);
    spec.yResolution = static_cast<int16_t>(resolution[1]);
  }

  int32_t bits = 0;
  if (ReadSetting(errors, [&] { file.GetLong(section, "bitdepth", bits); })) {
    spec.depthCode = DepthCodeOfBits(bits);
    spec.hasBitDepth = spec.depthCode != 0;
    if (!spec.hasBitDepth) refuse(MR_PARAM_OUT_OF_RANGE, "bitdepth");
  }

  char pixelType[ParamFile::kValueSize] = {};
  if (ReadSetting(errors, [&] { file.GetString(section, "pixeltype", pixelType); })) {
    if (SameName(pixelType, "RGB")) {
      spec.hasPixelType = true;
      spec.pixelType = BITMAPTYPE_RGB;
    } else if (SameName(pixelType, "Gray") || SameName(pixelType, "Grey")) {
      spec.hasPixelType = true;
      spec.pixelType = BITMAPTYPE_GRAY;
    } else {
      refuse(MR_BAD_PARAM, "pixeltype");
    }
  }

  int32_t inverse = 0;
  if (ReadSetting(errors, [&] { file.GetLong(section, "inverse", inverse); })) {
    spec.hasInverse = true;
    spec.inverse = inverse == 1;
  }

  file.Close();
  // The lookups of missing keys after a refusal rewrite the record's file and
  // key; the refused value is the one to name.
  if (refusedKey) RefuseValue(errors, result, configFile, refusedKey);
  return result;
}

#include "scanner/scanner_connection.h"

#include <array>

#include "imaging/bitmap.h"
#include "scanner/access_library.h"
#include "scanner/command_table.h"
#include "scanner/detail/whole_numbers.h"
#include "scanner/model_identification.h"
#include "scanner/scan_settings.h"
#include "scanner/scanner_commands.h"

namespace {

constexpr int kRowDataType = 25;
constexpr int kRowDataWidth = 26;
constexpr std::array<int, 4> kWindowRows = {16, 17, 18, 19};

constexpr int kTwoViewModel = 10;
// Answering the newest probe marks a model this program does not know.
constexpr int kUnsupportedModel = 15;

constexpr float kScannerUnitsPerInch = 300.0f;

// Inches to 1/300 inch, cut to the low 16 bits.
int16_t ToScannerUnits(float inches) { return TruncateToInt16(inches * kScannerUnitsPerInch); }

// A look at the error stack that fails only when the scanner cannot be
// reached or does not answer sensibly; device errors are not reasons to stop.
bool ScannerUnreachable(ScannerStatus status) {
  return status == SCN_IO_ERROR || status == SCN_BAD_RESPONSE || status == SCN_NULL_RESPONSE;
}

// The data type (row 25) and data width (row 26) sent for a pixel type and
// depth code; kNotSent marks a command left out.
constexpr int16_t kNotSent = -1;

struct TypeCommands {
  int pixelType;
  int depthCode;
  int16_t dataType;
  int16_t dataWidth;
};

constexpr TypeCommands kTypeCommands[] = {
    {0, 1, 0, kNotSent}, {0, 2, 4, 4}, {0, 3, 4, 8}, {0, 4, 4, 10}, {1, 3, 5, 24}, {1, 4, 5, 30},
};

TypeCommands CommandsForType(int pixelType, int depthCode) {
  for (const TypeCommands& entry : kTypeCommands) {
    if (entry.pixelType == pixelType && entry.depthCode == depthCode) {
      return entry;
    }
  }
  // Other depths of grey and RGB send the data type alone; other pixel types nothing.
  const int16_t dataType = pixelType == 0 ? 4 : pixelType == 1 ? 5 : kNotSent;
  return {pixelType, depthCode, dataType, kNotSent};
}

}  // namespace

ScannerConnection::ScannerConnection() { OpenConnection(); }

ScannerConnection::~ScannerConnection() = default;

ScannerStatus ScannerConnection::OpenConnection() {
  InstallExtendedCommandTable();
  ScannerStatus status = SCN_OK;
  if (!IsScannerCheckedOut()) {
    status = BindScannerLibrary();
  }
  if (m_initialised) {
    return SCN_OK;
  }
  if (!IsScannerCheckedOut()) {
    return status;
  }
  m_views[0].reset();
  m_views[1].reset();
  m_model = GetModel();
  m_initialised = true;
  return SCN_OK;
}

MRESULT ScannerConnection::OpenForSetting(int setting, int& row) {
  const ScannerStatus open = OpenConnection();
  if (open != SCN_OK) {
    return StatusToResult(open);
  }
  row = SettingMap(setting);
  return row == kNoRow ? MR_LOGIC_ERROR : MR_OKAY;
}

MRESULT ScannerConnection::InquireSetting(int setting, char kind, int& value) {
  int row = kNoRow;
  if (const MRESULT result = OpenForSetting(setting, row); result != MR_OKAY) {
    return result;
  }
  int16_t answer = 0;
  const ScannerStatus status = InquireNumber(row, kind, answer);
  value = answer;
  return StatusToResult(status);
}

MRESULT ScannerConnection::InquireCurrentSetting(int setting, int& value) {
  return InquireSetting(setting, kPresentValue, value);
}

MRESULT ScannerConnection::SetSetting(int setting, int16_t value) {
  int row = kNoRow;
  if (const MRESULT result = OpenForSetting(setting, row); result != MR_OKAY) {
    return result;
  }
  return StatusToResult(SendSet(row, value));
}

MRESULT ScannerConnection::SetScanWindow(float x, float y, float width, float height) {
  const ScannerStatus open = OpenConnection();
  if (open != SCN_OK) {
    return StatusToResult(open);
  }
  const std::array<int16_t, 4> window = {ToScannerUnits(x), ToScannerUnits(y),
                                         ToScannerUnits(width), ToScannerUnits(height)};
  if (ScannerUnreachable(CheckScannerError())) {
    return MR_NO_SCANNER;
  }
  for (size_t i = 0; i < window.size(); ++i) {
    if (SendSet(kWindowRows[i], window[i]) != SCN_OK) {
      break;
    }
  }
  return StatusToResult(CheckScannerError());
}

MRESULT ScannerConnection::SetType(int pixelType, int depthCode) {
  const ScannerStatus open = OpenConnection();
  if (open != SCN_OK) {
    return StatusToResult(open);
  }
  const TypeCommands commands = CommandsForType(pixelType, depthCode);
  if (commands.dataType == kNotSent) {
    return MR_OKAY;
  }
  ScannerStatus status = SendSet(kRowDataType, commands.dataType);
  if (commands.dataWidth != kNotSent) {
    status = SendSet(kRowDataWidth, commands.dataWidth);
  }
  return StatusToResult(status);
}

int ScannerConnection::GetModel() {
  const int model = IdentifyModel();
  return model == kUnsupportedModel ? kUnknownModel : model;
}

int ScannerConnection::GetNumberOfViews() { return GetModel() == kTwoViewModel ? 2 : 1; }

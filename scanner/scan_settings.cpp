#include "scanner/scan_settings.h"

#include <array>

#include "scanner/scanner_commands.h"

namespace {

// Indexed by ScanSetting; 20, 29 and the unused 32 have no row.
constexpr std::array<int, 34> kSettingRows = {
    16,      // SCAN_X_POSITION
    17,      // SCAN_Y_POSITION
    18,      // SCAN_X_EXTENT
    19,      // SCAN_Y_EXTENT
    8,       // SCAN_XRESOLUTION
    9,       // SCAN_YRESOLUTION
    10,      // SCAN_XSCALING
    11,      // SCAN_YSCALING
    21,      // SCAN_CONTRAST
    20,      // SCAN_BRIGHTNESS
    23,      // SCAN_MIRROR
    22,      // SCAN_NEGATIVE
    93,      // SCAN_NUM_OF_VIEWS
    94,      // SCAN_VIEW_TYPE
    87,      // SCAN_SPEED
    36,      // SCAN_MATRIX
    31,      // SCAN_ELEMENT_POSITION
    32,      // SCAN_LAMP
    33,      // SCAN_DEVICE_SPECIFIC_TEST
    1006,    // SCAN_MAX_LINES_PER_BUFFER
    kNoRow,  // SCAN_PLAY_TUNE
    88,      // SCAN_COMPRESSION
    96,      // SCAN_CLEAR_BUTTON_PUSHED
    95,      // SCAN_FRONT_BUTTON_PUSHED
    50,      // SCAN_OLDEST_ERROR_NUMBER
    51,      // SCAN_PIXELS_PER_LINE
    52,      // SCAN_BYTES_PER_LINE
    53,      // SCAN_NUMBER_LINES
    0,       // SCAN_RESET
    kNoRow,  // SCAN_CLEAR_CONVOLUTION
    42,      // SCAN_LIGHT_WARMUP
    28,      // SCAN_TONEMAP
    kNoRow,  // 32, not used
    5,       // SCAN_RECALIBRATE
};

// Indexed by DownloadTable.
constexpr std::array<int, 9> kTableTypes = {1, 2, 4, 7, 8, 9, 10, 10, 11};

}  // namespace

int SettingMap(int setting) {
  return setting >= 0 && setting < static_cast<int>(kSettingRows.size()) ? kSettingRows[setting]
                                                                         : kNoRow;
}

int DownloadTypeMap(int table) {
  return table >= 0 && table < static_cast<int>(kTableTypes.size()) ? kTableTypes[table] : -1;
}

MRESULT LoadScannerTable(int table, std::span<const uint8_t> data) {
  return StatusToResult(DownloadBlock(DownloadTypeMap(table), data));
}

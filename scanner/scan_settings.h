#pragma once

#include <cstdint>
#include <span>

#include "common/mresult.h"

// The scanner settings known by name. The values 0 to 31 are also the
// setting words of scanner scripts, in this order.
enum ScanSetting : int {
  SCAN_X_POSITION = 0,  // 1/300 inch
  SCAN_Y_POSITION = 1,
  SCAN_X_EXTENT = 2,
  SCAN_Y_EXTENT = 3,
  SCAN_XRESOLUTION = 4,  // pixels per inch
  SCAN_YRESOLUTION = 5,
  SCAN_XSCALING = 6,
  SCAN_YSCALING = 7,
  SCAN_CONTRAST = 8,
  SCAN_BRIGHTNESS = 9,
  SCAN_MIRROR = 10,
  SCAN_NEGATIVE = 11,
  SCAN_NUM_OF_VIEWS = 12,
  SCAN_VIEW_TYPE = 13,
  SCAN_SPEED = 14,
  SCAN_MATRIX = 15,
  SCAN_ELEMENT_POSITION = 16,
  SCAN_LAMP = 17,
  SCAN_DEVICE_SPECIFIC_TEST = 18,
  SCAN_MAX_LINES_PER_BUFFER = 19,
  SCAN_PLAY_TUNE = 20,
  SCAN_COMPRESSION = 21,
  SCAN_CLEAR_BUTTON_PUSHED = 22,
  SCAN_FRONT_BUTTON_PUSHED = 23,
  SCAN_OLDEST_ERROR_NUMBER = 24,
  SCAN_PIXELS_PER_LINE = 25,
  SCAN_BYTES_PER_LINE = 26,
  SCAN_NUMBER_LINES = 27,
  SCAN_RESET = 28,
  SCAN_CLEAR_CONVOLUTION = 29,
  SCAN_LIGHT_WARMUP = 30,
  SCAN_TONEMAP = 31,
  SCAN_RECALIBRATE = 33,
};

// The data tables that can be downloaded to the scanner.
enum DownloadTable : int {
  LOAD_8_X_8_TONEMAP = 0,
  LOAD_8_BIT_MATRIX = 1,
  LOAD_CAL_PARAMS = 2,
  LOAD_CONVOLUTION = 3,
  LOAD_10_BIT_BW_MATRIX = 4,
  LOAD_10_BIT_COLOR_MATRIX = 5,
  LOAD_7_BY_12_BIT_RGB_TONEMAP = 6,
  LOAD_7_BY_12_BIT_BW_TONEMAP = 7,
  LOAD_RGB_GAINS = 8,
};

inline constexpr int kNoRow = -1;

// The command row of a setting; kNoRow for settings without one and for
// values outside the vocabulary.
int SettingMap(int setting);

// The download type of a data table; -1 for values outside 0 to 8.
int DownloadTypeMap(int table);

// Downloads a data table; needs no connection. `data` must hold the byte
// count of the table's download type (MR_LOGIC_ERROR otherwise, nothing sent).
MRESULT LoadScannerTable(int table, std::span<const uint8_t> data);

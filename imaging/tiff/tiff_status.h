#pragma once

// Statuses of the TIFF core; the writer and reader turn them into MRESULTs.
inline constexpr int TIFF_OK = 0;
inline constexpr int TIFF_ERR_NO_FILE_OBJECT = 1;
inline constexpr int TIFF_ERR_CREATE = 2;
inline constexpr int TIFF_ERR_OPEN = 3;
inline constexpr int TIFF_ERR_READ = 4;
inline constexpr int TIFF_ERR_WRITE = 6;
inline constexpr int TIFF_ERR_FORMAT = 7;
inline constexpr int TIFF_ERR_NO_FILE = 8;
inline constexpr int TIFF_ERR_NO_FIELD = 13;
inline constexpr int TIFF_ERR_UNSUPPORTED = 15;

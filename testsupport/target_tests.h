#pragma once

// Parameter files of the reference-mark and the MTF test that suit a scan
// of the drawn target from the bed's left edge of the sheet (2.5 inches) down
// to below its bar groups, at 150 dpi: the sharp target in place passes.

// The reference test looks at the first reference mark from the sheet's
// corner: rows and columns that cross it both in place and shifted.
inline constexpr const char* kReferenceTest =
    "dll_name=refernce.dll\nnumareas=1\n"
    "[TEST_AREA_1]\nelement=sheet\narea=0 0 1 0.8\n"
    "[TEST SECTION]\n"
    "xtest_xstart=0\nxtest_ystart=0.42\nxtest_xext=0.6\nxtest_yext=0.06\nxtest_nominal=0.25\n"
    "ytest_xstart=0.26\nytest_ystart=0\nytest_xext=0.03\nytest_yext=0.75\nytest_nominal=0.25\n"
    "min_range=-0.05\nmax_range=0.05\n";

// The MTF test without its colour limits: the half-dark reference patch, two
// X and two Y bar groups.
inline constexpr const char* kMtfTestAreas =
    "dll_name=mtf.dll\nnumareas=5\n"
    "[TEST_AREA_1]\nelement=reference\narea=0.05 0.05 0.5 0.4\n"
    "[TEST_AREA_2]\nelement=x_bars_1\narea=0.05 0.05 0.3 0.3\n"
    "[TEST_AREA_3]\nelement=x_bars_2\narea=0.05 0.05 0.3 0.3\n"
    "[TEST_AREA_4]\nelement=y_bars_1\narea=0.05 0.05 0.3 0.3\n"
    "[TEST_AREA_5]\nelement=y_bars_2\narea=0.05 0.05 0.3 0.3\n"
    "[TEST_SECTION]\n"
    "ref_min=100 100 100\nx_min=0.6 0.6 0.6\ny_min=0.6 0.6 0.6\n"
    "ref_num=1\nref_window_size=1000\n"
    "x_num=2\nx_window_size=8\ny_num=2\ny_window_size=8\n";

#pragma once

#include <memory>

#include "scanner/access_library.h"

// The loader of the real access library, "zqscnmgr.dll" found by name.
std::unique_ptr<ScannerLibraryLoader> MakeDynamicScannerLibraryLoader();

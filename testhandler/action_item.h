#pragma once

#include <cstdint>
#include <string>

#include "platform/library.h"
#include "plugin_api/status_sink.h"

// One step of a run, as one item line of the configuration made it. The item
// owns its test library and frees it with itself.
struct ActionItem {
  explicit ActionItem(ItemKind itemKind) : kind(itemKind) {}
  ActionItem(const ActionItem&) = delete;
  ActionItem& operator=(const ActionItem&) = delete;
  ~ActionItem() { platform::FreeDynamicLibrary(library); }

  ItemKind kind;
  // The name the item runs and is reported under.
  std::string name;
  // TEST and REQTEST: "dll_name" of the item's file.
  std::string libraryName;
  // The parameter directory followed by the value of the item's line.
  std::string configFile;
  // SCAN and REQSCAN: "version" of the script; tests: as the library reports it.
  std::string version;
  // TEST and REQTEST: "numareas" of the item's file.
  int16_t numAreas = 0;
  platform::LibraryHandle library = nullptr;
};

// SCAN and REQSCAN items acquire bitmaps; the run treats both alike.
inline bool IsScanKind(ItemKind kind) { return kind == ITEM_SCAN || kind == ITEM_REQSCAN; }

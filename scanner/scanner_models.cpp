#include "scanner/scanner_models.h"

#include <iterator>

namespace {

// Product number, a comma and a blank, the product's name. The installed-file
// list names one of them on its first line.
constexpr const char* kModels[] = {
    "Unknown scaner model",  // sic: installed lists carry this spelling
    "ZQ101, ZQ PageScan 101",
    "ZQ102, ZQ PageScan 102",
    "ZQ103, ZQ PageScan 103 Plus",
    "ZQ104, ZQ PageScan 104",
    "ZQ105, ZQ PageScan 105 Plus",
    "ZQ106, ZQ OfficeScan 106",
    "ZQ107, ZQ OfficeScan 107",
    "ZQ108, ZQ OfficeScan 108 Pro",
    "ZQ109, ZQ OfficeScan 109 Pro",
    "ZQ310, ZQ ColorDesk 310 Duo",
    "ZQ311, ZQ ColorDesk 311",
    "ZQ312, ZQ ColorDesk 312",
    "ZQ313, ZQ ColorDesk 313 Pro",
    "ZQ314, ZQ ColorDesk 314 Pro",
};

}  // namespace

std::string ModelDisplayText(int model) {
  return model >= 0 && model < static_cast<int>(std::size(kModels)) ? kModels[model] : "";
}

ModelNames SplitModelText(int model) {
  const std::string text = ModelDisplayText(model);
  const size_t comma = text.find(", ");
  if (comma == std::string::npos) return {"", text};
  return {text.substr(0, comma), text.substr(comma + 2)};
}

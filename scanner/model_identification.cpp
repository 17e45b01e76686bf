#include "scanner/model_identification.h"

#include <algorithm>
#include <array>
#include <span>

#include "scanner/scanner_commands.h"

namespace {

struct ModelString {
  std::string_view id;
  int model;
};

constexpr std::array<ModelString, 3> kNewerModels = {{
    {kModelStringZQ310, 10},
    {kModelStringZQ313, 13},
    {kModelStringZQ314, 14},
}};

constexpr std::array<ModelString, 2> kOlderModels = {{
    {kModelStringZQ102, 2},
    {kModelStringZQ101, 1},
}};

// A probe row and the model that any answer to it reveals, or the model
// strings that the answer is matched against.
struct Probe {
  int row;
  int model;
  std::span<const ModelString> strings;
};

constexpr std::array<Probe, 10> kProbes = {{
    {77, 15, {}},
    {72, kUnknownModel, kNewerModels},
    {71, 9, {}},
    {70, 8, {}},
    {68, 6, {}},
    {69, 7, {}},
    {67, 5, {}},
    {66, 4, {}},
    {65, 3, {}},
    {64, kUnknownModel, kOlderModels},
}};

constexpr int kAnswerCapacity = 255;

int MatchModelString(std::string_view answer, std::span<const ModelString> strings) {
  for (const ModelString& entry : strings) {
    if (answer == entry.id) {
      return entry.model;
    }
  }
  return kUnknownModel;
}

}  // namespace

int IdentifyModel() {
  for (const Probe& probe : kProbes) {
    char answer[kAnswerCapacity + 1];
    int16_t length = 0;
    if (InquireBlock(probe.row, answer, kAnswerCapacity, length) != SCN_OK) {
      continue;
    }
    if (probe.strings.empty()) {
      return probe.model;
    }
    // The whole answer counts, a zero byte inside it included.
    const int kept = std::min<int>(length, kAnswerCapacity);
    return MatchModelString(std::string_view(answer, kept), probe.strings);
  }
  return kUnknownModel;
}

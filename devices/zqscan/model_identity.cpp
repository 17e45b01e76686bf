/*
 * Decides what a model answers to a block inquiry. DefaultBlock settles the fixed fields first,
 * then compares the position of the asked probe with that of the model's own probe in one
 * newest-first list, and answers with the identification string from that position on.
 */
#include "devices/zqscan/model_identity.h"

#include <algorithm>
#include <iterator>

namespace zqscan {
namespace {

// Probe parameters, newest product line first, and the models each names.
constexpr int kProbeOrder[] = {21, 16, 15, 13, 12, 14, 11, 9, 10, 3};

int OwnProbe(int model) {
  switch (model) {
    case 15: return 21;
    case 10: case 11: case 12: case 13: case 14: return 16;
    case 9: return 15;
    case 8: return 13;
    case 6: return 12;
    case 7: return 14;
    case 5: return 11;
    case 4: return 9;
    case 3: return 10;
    default: return 3;  // 0, 1, 2: only the identification string
  }
}

// A number outside the list gives the list's length, so DefaultBlock must test for that before it
// compares positions.
std::ptrdiff_t ProbeRank(int number) {
  return std::find(std::begin(kProbeOrder), std::end(kProbeOrder), number) - std::begin(kProbeOrder);
}

}  // namespace

std::string IdentificationString(int model) {
  if (model < 1 || model > kHighestModel) return "ZQ000";
  std::string text = model < 10 ? "ZQ10" : "ZQ3";
  return text + std::to_string(model);
}

std::optional<std::string> DefaultBlock(int model, int number) {
  switch (number) {
    case 4: return std::string("1.04");        // firmware revision
    case 5: return std::string("ZQ00012345");  // serial number
    case 6: return std::string("ZQ");          // maker
    case 17:
    case 29: return std::nullopt;
    default: break;
  }
  std::ptrdiff_t rank = ProbeRank(number);
  // Model 9 owns probe 15 at position 2: probe 16 at position 1 gets no value, probe 13 at
  // position 3 gets "ZQ109".
  if (rank == std::ssize(kProbeOrder) || rank < ProbeRank(OwnProbe(model))) return std::nullopt;
  return IdentificationString(model);
}

}  // namespace zqscan

#pragma once

#include <optional>
#include <string>

namespace zqscan {

inline constexpr int kHighestModel = 15;

// "ZQ101".."ZQ109" for models 1 to 9, "ZQ310".."ZQ315" for 10 to 15,
// "ZQ000" for the unnamed model 0.
std::string IdentificationString(int model);

// The block a model answers to a block device parameter (the identification
// string 3, the model probes, the firmware and serial fields), or no value
// when the model answers it with the null response.
//
// Each model answers its own probe and every probe that comes after it in
// the order a host tries them (newest line first), so the first probe it
// answers names it. Models 10 to 14 share one probe and tell themselves
// apart by the identification string they put in its answer.
std::optional<std::string> DefaultBlock(int model, int number);

}  // namespace zqscan

#pragma once

#include <string_view>

// The five-character product identifiers that scanners answer to the
// identification inquiries, with the model number each stands for.
inline constexpr std::string_view kModelStringZQ310 = "ZQ310";  // model 10, two views
inline constexpr std::string_view kModelStringZQ313 = "ZQ313";  // model 13
inline constexpr std::string_view kModelStringZQ314 = "ZQ314";  // model 14
inline constexpr std::string_view kModelStringZQ102 = "ZQ102";  // model 2
inline constexpr std::string_view kModelStringZQ101 = "ZQ101";  // model 1

// Model 0 is a scanner that was not recognised.
inline constexpr int kUnknownModel = 0;

// Probes the scanner and returns its raw model number, 0 to 15.
int IdentifyModel();

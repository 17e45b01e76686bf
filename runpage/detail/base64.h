#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Base64 with padding, as data: URIs and the run's record carry pictures.

// Appends `bytes` in base64 to `text`.
void AppendBase64(const std::vector<uint8_t>& bytes, std::string& text);

// False when `text` is not base64 with its padding.
bool FromBase64(std::string_view text, std::vector<uint8_t>& bytes);

#pragma once

#include <cstdint>

namespace target::detail {

// Gaussian noise keyed by position: each line and channel has its own stream
// from the seed, so any band of lines draws the same values as a whole image.
class NoiseStream {
 public:
  NoiseStream(uint64_t seed, uint64_t line, uint64_t channel);
  // Adds noise of the given sigma to n values.
  void AddTo(float* values, int n, float sigma);

 private:
  uint64_t m_state;
};

}  // namespace target::detail

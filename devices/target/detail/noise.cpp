/*
 * Turns a seed, a line and a channel into a repeatable run of Gaussian noise. The constructor
 * hashes the three into a starting state, and AddTo steps that state, hashes each step and uses
 * slices of the result to index a table of normal quantiles scaled by sigma. The table is built
 * once and shared by the streams, while the state moves on with each call.
 */
#include "devices/target/detail/noise.h"

#include <array>
#include <cmath>

namespace target::detail {
namespace {

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double NormalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// Inverse normal distribution at the table's cell centres.
const std::array<float, kTableSize>& InverseNormal() {
  static const std::array<float, kTableSize> table = [] {
    std::array<float, kTableSize> t{};
    for (int k = 0; k < kTableSize; ++k) {
      double p = (k + 0.5) / kTableSize;
      double lo = -8, hi = 8;
      // Bisection: 60 halvings of the 16-wide bracket go below double precision. The outermost
      // cell, p = 0.5 / 4096, gives about -3.7, so noise stays within 3.7 sigma.
      for (int step = 0; step < 60; ++step) {
        double mid = 0.5 * (lo + hi);
        (NormalCdf(mid) < p ? lo : hi) = mid;
      }
      t[static_cast<std::size_t>(k)] = static_cast<float>(0.5 * (lo + hi));
    }
    return t;
  }();
  return table;
}

}  // namespace

NoiseStream::NoiseStream(uint64_t seed, uint64_t line, uint64_t channel)
    : m_state(Mix(seed ^ Mix(line * 4 + channel + 0x9e3779b97f4a7c15ULL))) {}

void NoiseStream::AddTo(float* values, int n, float sigma) {
  const std::array<float, kTableSize>& table = InverseNormal();
  float scaled[kTableSize];
  for (int k = 0; k < kTableSize; ++k) scaled[k] = sigma * table[static_cast<std::size_t>(k)];
  // Leftover slices are dropped when n is no multiple of 4.
  for (int i = 0; i < n; i += 4) {
    // One 64-bit draw makes four values of 12 bits each.
    m_state += 0x9e3779b97f4a7c15ULL;
    uint64_t bits = Mix(m_state);
    int count = n - i < 4 ? n - i : 4;
    for (int k = 0; k < count; ++k) values[i + k] += scaled[(bits >> (16 * k)) & (kTableSize - 1)];
  }
}

}  // namespace target::detail

#pragma once

#include <vector>

namespace target::detail {

// What a pixel sees of a straight edge: the fraction of its area on the inked
// side, after a Gaussian blur. d is the distance of the pixel's centre past
// the edge in pixels; the profile is 0 below -Reach() and 1 above Reach().
// Without blur it is the exact area coverage, clamp(d + 0.5, 0, 1).
class EdgeProfile {
 public:
  explicit EdgeProfile(double sigmaPixels);

  double Reach() const { return m_reach; }
  float operator()(double d) const {
    double x = (d + m_reach) * kSteps;
    if (x <= 0) return 0.0f;
    if (x >= m_last) return 1.0f;
    auto i = static_cast<std::size_t>(x);
    float f = static_cast<float>(x - static_cast<double>(i));
    return m_table[i] + f * (m_table[i + 1] - m_table[i]);
  }

 private:
  static constexpr double kSteps = 64;  // table points per pixel
  double m_reach;
  double m_last;
  std::vector<float> m_table;
};

}  // namespace target::detail

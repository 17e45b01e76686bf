#include "devices/target/detail/edge_profile.h"

#include <cmath>

namespace target::detail {
namespace {

// Integral of the blurred step Phi(t / sigma): t Phi(t / sigma) + sigma phi(t / sigma).
double StepIntegral(double t, double sigma) {
  if (sigma == 0) return t > 0 ? t : 0;
  double z = t / sigma;
  double cdf = 0.5 * std::erfc(-z / std::sqrt(2.0));
  double pdf = std::exp(-0.5 * z * z) / std::sqrt(2.0 * 3.14159265358979323846);
  return t * cdf + sigma * pdf;
}

}  // namespace

EdgeProfile::EdgeProfile(double sigmaPixels) {
  // Six sigma past the pixel's own half width, on a whole table step, so an
  // unblurred ramp's corners fall on table points and interpolate exactly.
  m_reach = std::ceil((0.5 + 6 * sigmaPixels) * kSteps) / kSteps;
  auto points = static_cast<std::size_t>(std::lround(2 * m_reach * kSteps)) + 1;
  m_last = static_cast<double>(points - 1);
  m_table.resize(points);
  for (std::size_t i = 0; i < points; ++i) {
    double d = static_cast<double>(i) / kSteps - m_reach;
    double value = StepIntegral(d + 0.5, sigmaPixels) - StepIntegral(d - 0.5, sigmaPixels);
    m_table[i] = static_cast<float>(std::fmin(1.0, std::fmax(0.0, value)));
  }
}

}  // namespace target::detail

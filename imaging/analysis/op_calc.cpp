/*
 * Computes the statistics in two passes over the samples, since the deviation needs the finished
 * mean. Results go out at the end, each only where the caller gave a pointer.
 */
#include <cmath>
#include <cstdint>

#include "imaging/analysis/image_analysis.h"

MRESULT OpCalc(const uint16_t* samples, int32_t count, float* minimum, float* maximum,
               float* mean, float* deviation) {
  // No samples have no statistics (and the mean would divide by zero).
  if (!samples || count <= 0) return MR_OKAY;

  uint16_t lowest = samples[0];
  uint16_t highest = samples[0];
  double sum = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    if (samples[i] < lowest) lowest = samples[i];
    if (samples[i] > highest) highest = samples[i];
    sum += samples[i];
  }
  // The mean is rounded to float before the second pass, so the deviation is taken around the very
  // value the caller receives.
  const float average = static_cast<float>(sum / count);
  double squares = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    const double difference = samples[i] - average;
    squares += difference * difference;
  }
  if (minimum) *minimum = lowest;
  if (maximum) *maximum = highest;
  if (mean) *mean = average;
  // Divides by count, not count - 1: samples 1 2 3 4 give the root of 5 / 4.
  if (deviation) *deviation = static_cast<float>(std::sqrt(squares / count));
  return MR_OKAY;
}
